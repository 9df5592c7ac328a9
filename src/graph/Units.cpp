#include "graph/Units.h"

#include "graph/GluerData.h"
#include "graph/PicManData.h"

#include "foundation/ObjStream.h"
#include "graph/DMGraph.h"
#include "graph/DimensionObject.h"
#include "graph/DrawWndConfig.h"
#include "graph/EllipseObjects.h"
#include "graph/FPictureProp.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/BlockObjects.h"
#include "graph/TextObjects.h"
#include "graph/BlockGroups.h"
#include "graph/SheetTables.h"
#include "graph/Blocks.h"
#include "graph/ToolCursors.h"
#include "graph/VectPicture.h"
#include "graph/GraphObject.h"
#include "graph/GroupObject.h"
#include "graph/JwColor.h"
#include "graph/LabelObjects.h"
#include "graph/LevelMarkObjects.h"
#include "graph/LineObjects.h"
#include "graph/PictureObject.h"
#include "foundation/PlaneGeometry.h"
#include "graph/PolyLineObjects.h"
#include "graph/TriangleObjects.h"
#include "graph/ZoneObjects.h"
#include "graph/CurveObjects.h"
#include "graph/DimAidObjects.h"
#include "graph/DrawClipboard.h"
#include "graph/DrawToolState.h"
#include "graph/RipProgram.h"

int32_t DrawAreaLimit = 0;
int32_t DrawAreaHalfLimit = 0;
TRect EngineClipRect{};
TColor EngineEraseColor = clWhite;
int32_t LastDrawMode = -1;
bool DrawAllNormal = false;
TPoint EngineOutputOffset{0, 0};
bool EnginePrinting = false;
bool EngineMetafileOutput = false;
int32_t DefaultMaxZoomPercent = 800;
bool SubObjectBoundsSwitch = true;
TGraphObject* ScratchGraphObject = nullptr;

namespace {
int Nesting = 0;
}  // namespace

void InitGraphUnits()
{
    if (Nesting++ > 0) return;
    ProjectionAngle = 0.0;
    ProjectionScale = 1.0;
    DrawModeOverride = 1;
    GlobalDrawConfig = new TGlobalDrawConfig();
    RegisterGlobalDrawConfigProperties();
    RegisterDrawWndConfigProperties();
    GlobalDrawConfig->OnThreadCursorChanged = LoadToolCursors;
    EditPictureProperties = EditPictureObjectProperties;
    LoadToolCursors();
    DrawAreaHalfLimit = 16000;
    DrawAreaLimit = 32000;
    EngineClipRect = Rect(-32000, -32000, 32000, 32000);
    DefaultMaxZoomPercent = 800;
    SubObjectBoundsSwitch = true;
    RubberBandSelecting = false;
    InitDrawingDataUnit();
    RegisterJwColorProperties();
    // The stream classes in the engine's order (the others join as they are built).
    RegisterStreamClass<TJwColor>();
    RegisterStreamClass<TLabelOwnedByGraphObject>();
    RegisterStreamClass<TDatMoveScaleObject>();
    RegisterStreamClass<TLineObject>();
    RegisterStreamClass<TRectangleObject>();
    RegisterStreamClass<TEllipseObject>();
    RegisterStreamClass<TArcObject>();
    RegisterStreamClass<TArc2Object>();
    RegisterStreamClass<TTextObject>();
    RegisterStreamClass<TLabelObject>();
    RegisterStreamClass<TTextLabelObject>();
    RegisterStreamClass<TZoneLabelObject>();
    RegisterStreamClass<TDimObject>();
    RegisterStreamClass<TOrdinateObject>();
    RegisterStreamClass<TOrdinate0Object>();
    RegisterStreamClass<TGroupObject>();
    RegisterStreamClass<TPointObject>();
    RegisterStreamClass<TConnector>();
    RegisterStreamClass<TRelativeSimpleInsertionPointObject>();
    RegisterStreamClass<TRelativeInsertionPointObject>();
    RegisterStreamClass<TRelativeConnectionPointObject>();
    RegisterStreamClass<TRelativeMirrorHPointObject>();
    RegisterStreamClass<TRelativeMirrorVPointObject>();
    RegisterStreamClass<TRelativeRotatePointObject>();
    RegisterStreamClass<TRelativeSelectorPointObject>();
    RegisterStreamClass<TCatBlockItem>();
    RegisterStreamClass<TCustomLinkedBlockObject>();
    RegisterStreamClass<TBlockObject>();
    RegisterStreamClass<TConnectableBlockObject>();
    RegisterStreamClass<TConnectableBlocksGroup>();
    RegisterStreamClass<TTabObject>();
    RegisterStreamClass<TTabLabelObject>();
    RegisterStreamClass<TPictureObject>();
    RegisterStreamClass<TTrapeziumObject>();
    RegisterStreamClass<TTriangleObject>();
    RegisterStreamClass<TPolyLineObject>();
    RegisterStreamClass<TPolygonObject>();
    RegisterStreamClass<TPolyBezierObject>();
    RegisterStreamClass<TZoneWithBorderArea>();
    RegisterStreamClass<TBorderAreaData>();
    RegisterStreamClass<TDimAidGrid>();
    RegisterStreamClass<TDimAidLine>();
    RegisterRipCommandProperties();
    RegisterStreamClass<TRipCommand>();
    RegisterStreamClass<TRipProgram>();
    ScratchGraphObject = new TGraphObject(0, 0);
    ScratchConnectionPoint = new TRelativeConnectionPointObject(0, 0);
}

void DoneGraphUnits()
{
    if (Nesting == 0 || --Nesting > 0) return;
    SetDrawClipboard(nullptr);
    // The gluer's sheets and the picture manager's preview go before the drawing settings.
    FreeGluerModules();
    FreePictureManagerModule();
    ReleaseToolObjects();
    delete ScratchConnectionPoint;
    ScratchConnectionPoint = nullptr;
    delete ScratchGraphObject;
    ScratchGraphObject = nullptr;
    delete GlobalDrawConfig;
    GlobalDrawConfig = nullptr;
    DoneDrawingDataUnit();
}
