#pragma once
// The drawing data module as the catalog modules use it: the record of the current block or
// picture item, the row height of the system-block lists and the cell drawing of a block item.
// The least they need; the drawing module completes it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/gui/Graphics.h"

class TCatBlockItem;
class TCatItem;
class TCustomCat;
class TControl;
class TCustomJwField;
class TJwDBRecord;
class TLayer;
class TCustomLookUp;
class TCustomTabData;
class TGraphObject;
class TVectPicture;

class TDM_Graph : public TComponent {
public:
    explicit TDM_Graph(TComponent* AOwner);
    ~TDM_Graph() override;
    // Shows the current block or picture item: its type and symbol.
    TJwDBRecord* R_Block = nullptr;
    TCustomJwField* PF_Typ = nullptr;
    TCustomJwField* PF_Symbol = nullptr;
    // The engine's drawing settings, bound to the global drawing configuration.
    TJwDBRecord* R_GlobalDrawConfig = nullptr;
    // Reads the drawing settings from the user's settings store (at the module's start);
    // connectors are hidden from scale 2 on again afterwards.
    void LoadSettings();
    // Writes them back (at the module's end).
    void SaveSettings();
    // The snap step follows connection support and the automatic connection distance.
    void ConnectionSupportChanged();
    // The layers dialog of a picture: the layer chosen, nil when none. The dialog comes with the
    // layers forms; until then nothing is chosen.
    TLayer* ShowLayersDialog(TVectPicture* Picture, const std::string& LayerName, int32_t Mode);
    // The picture kinds, by the kind a picture holds: 0 the unfolded diagram, 1 the plan.
    std::unique_ptr<TCustomLookUp> LUp_PictureType;
    // The tables of the listed graph objects and text objects, and their lists (not owned);
    // a picture whose selection is cleared empties both.
    TCustomTabData* TD_GraphItems = nullptr;
    TCustomTabData* TD_TxtItems = nullptr;
    std::vector<TGraphObject*> ListedGraphItems, ListedTextItems;
    void ClearListedItems();
    // Plans and diagrams follow the object shown in the other while this is on (off until the
    // drawing windows come); the object's picture marks it as found in every case.
    bool SyncPlanAndDiagram = false;
    void SyncObject(TGraphObject* Object, bool Flag);
    // The polyline and Bezier curve objects, not built yet: no object is one.
    static bool IsPolyLineObject(const TGraphObject*) { return false; }
    static bool IsPolyBezierObject(const TGraphObject*) { return false; }
    // The command tool remembered for the next command; 255 none.
    uint8_t CommandTool = 255;
    void ResetCommandTool() { CommandTool = 255; }

private:
    void CreateGlobalDrawConfigRecord();
};

// The one drawing data module (created by the application; nullptr until then).
extern TDM_Graph* DM_Graph;
void CreateGraphDataModule();
void FreeGraphDataModule();
// The blocks of a product or item type for the riser diagram, the plan and the cross-section
// (none owned); the drawing set-up attaches one to each row of a catalog's item-type look-up.
class TDiagramPlanAnCrossBlocks : public TObject {
public:
    TCatBlockItem* DiagramBlock = nullptr;
    TCatBlockItem* PlanBlock = nullptr;
    TCatBlockItem* CrossBlock = nullptr;
    void SetDiagramBlock(TCatBlockItem* Item) { DiagramBlock = Item; }
    void SetPlanBlock(TCatBlockItem* Item) { PlanBlock = Item; }
};

// The named picture and block catalogs of the drawings: a name already registered keeps its
// catalog (answers false). A catalog that goes unregisters its names.
bool RegisterPictureCatalog(const std::string& Name, TCustomCat* Cat);
void UnregisterPictureCatalog(TCustomCat* Cat);
// The catalog registered under the name (case ignored); nil when none.
TCustomCat* FindPictureCatalog(const std::string& Name);
// The system block of the name: "NOBLOCK" stands for a missing block of a fitting or manifold.
// Nil for any other name until the drawing module's system blocks are built.
TCatBlockItem* FindSystemBlock(const std::string& Name);

// The height of every row of the system-block lists and of the picture and block catalogs.
extern int32_t SystemBlockRowHeight;

// Owner-draws one block item in a list cell: the highlight (selected) or a separator line at the
// bottom, and the caption in a line as high as the text "Wy". The picture preview below it comes
// with the drawing module.
void DrawBlockItemCell(TControl* Control, TCanvas& Canvas, TCatItem* Item, bool ShowPicture, uint32_t State,
                       const TRect& Rect);
