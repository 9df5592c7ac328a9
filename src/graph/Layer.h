#pragma once
// Layers of vector pictures: the default pen, brush and font of their objects, the switches that
// show, print, freeze and store them, and (TLayer) the objects they own.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/LinesItem.h"

class TCanvas;
class TCustomSortedCollection;
struct TRect;
class TDXFDWGCanvas;
class TGraphObject;
class TVectPicture;

// Bits of the layer's flag word.
enum : uint16_t {
    lfVisible = 1,
    lfFrozen = 2,
    lfPrintable = 4,
    lfCanRemove = 8,
    lfNeedStoreForRes = 16,
    lfStoreGraphObjects = 32,
    lfGLVisible = 64,
    lfInactive = 128,
    lfPaintInActivePart = 256,
    lfDontStore = 512,
};

// The layer number of the layers of an imported DXF/DWG drawing.
constexpr int32_t ImportedLayerId = -2147483645;

// Which layer properties the layer dialogs offer: bits 0..12 name, pen colour, pen style, pen
// width, brush colour, brush style, font name, font style, font size, visible, printable, frozen
// and visible in 3D (the older layers' option names serve for the first twelve).
using TLayerEditOptionsSet = uint16_t;

class TCustomLayer : public TLinesItem {
public:
    TCustomLayer() = default;
    explicit TCustomLayer(TObjectStream& S);
    TCustomLayer(TObjectStream& S, TLoad16);

    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    // The name: "0" for the default layer, a system layer's kind name, else the stored name.
    std::string GetName() const;
    void SetName(const std::string& Value);
    // The name, and the frozen mark in marked-up text.
    std::string GetNameAndState() const;

    int32_t Id = -1000;
    bool UserLayer() const { return Id < 0; }
    bool IsUserOrDefault() const { return UserLayer() || Id == 0; }

    bool GetFVisible() override { return FFlags & lfVisible; }
    void SetFVisible(bool Value) override { SetBit(lfVisible, Value); }
    bool GetVisible() { return GetFVisible(); }
    void SetVisible(bool Value) override;
    bool GetFActive() const { return !(FFlags & lfInactive); }
    virtual void SetFActive(bool Value) { SetBit(lfInactive, !Value); }
    bool GetActive() const { return GetFActive(); }
    void SetActive(bool Value);
    bool GetDontStore() const { return FFlags & lfDontStore; }
    void SetDontStore(bool Value) { SetBit(lfDontStore, Value); }
    bool GetDontStoreForRes() const { return !GetNeedStoreForRes() || GetDontStore(); }
    bool GetDontPaintInActivePart() const { return !(FFlags & lfPaintInActivePart); }
    void SetDontPaintInActivePart(bool Value) { SetBit(lfPaintInActivePart, !Value); }
    bool GetGLVisible() const { return FFlags & lfGLVisible; }
    void SetGLVisible(bool Value) { SetBit(lfGLVisible, Value); }
    bool GetFrozen() const { return FFlags & lfFrozen; }
    void SetFrozen(bool Value) { SetBit(lfFrozen, Value); }
    bool GetPrintable() const { return FFlags & lfPrintable; }
    void SetPrintable(bool Value) { SetBit(lfPrintable, Value); }
    bool GetCanRemove() const { return FFlags & lfCanRemove; }
    void SetCanRemove(bool Value) { SetBit(lfCanRemove, Value); }
    bool GetStoreGraphObjects() const { return FFlags & lfStoreGraphObjects; }
    void SetStoreGraphObjects(bool Value) { SetBit(lfStoreGraphObjects, Value); }
    bool GetNeedStoreForRes() const { return (FFlags & lfNeedStoreForRes) || UserLayer(); }
    void SetNeedStoreForRes(bool Value) { SetBit(lfNeedStoreForRes, Value); }
    uint16_t GetFlagWord() const { return FFlags; }
    // Takes over pen, brush, font, flags and edit options (not the name).
    void AssignSettings(const TCustomLayer& From);
    void SetFlagWord(uint16_t Value) { FFlags = Value; }

    TLayerEditOptionsSet EditOptions = 8191;

    // Pen, brush and font; out-of-range values are clamped, a change repaints the objects.
    int32_t GetPenColor() const { return FPenColor; }
    void SetPenColor(int32_t Value);
    int32_t GetBrushColor() const { return FBrushColor; }
    void SetBrushColor(int32_t Value);
    int32_t GetPenWidth() const { return FPenWidth; }
    void SetPenWidth(int32_t Value);
    int32_t GetPenWidth_cm() const { return FPenWidth; }
    void SetPenWidth_cm(int32_t Value) { FPenWidth = Value; }
    int32_t GetPenStyle() const { return FPenStyle; }
    void SetPenStyle(int32_t Value);
    int32_t GetBrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(int32_t Value);
    std::string FontName = "Arial";
    int32_t GetFontSize() const { return FFontSize; }
    void SetFontSize(int32_t Value);
    int32_t GetFontSize_cm() const { return FFontSize; }
    void SetFontSize_cm(int32_t Value) { FFontSize = Value; }
    int32_t GetFontStyle() const { return FFontStyle; }
    void SetFontStyle(int32_t Value);
    int32_t GetFontCharSet() const { return FFontCharSet; }
    void SetFontCharSet(int32_t Value);

    // Carried in the records, not interpreted.
    int32_t Reserved = 0;

    virtual void PropertiesChanged() {}

protected:
    std::string FStoredName;
    int32_t FPenColor = 0, FBrushColor = 16777215, FPenWidth = 1;
    uint8_t FPenStyle = 0, FBrushStyle = 0;
    int32_t FFontSize = 10;
    uint8_t FFontStyle = 0, FFontCharSet = 1;
    uint16_t FFlags = 77;

    // The current record; older files' system numbers translated when asked.
    void ReadRecord(TObjectStream& S, bool MapNumber);
    void ClampRead();
    void SetBit(uint16_t Bit, bool Value) { FFlags = Value ? (FFlags | Bit) : (FFlags & ~Bit); }
    // Stores a clamped value and repaints when it changed.
    template <class F>
    void Change(F& Field, F Value)
    {
        if (Field == Value) return;
        Field = Value;
        PropertiesChanged();
    }
};

class TLayer : public TCustomLayer {
public:
    TLayer();
    explicit TLayer(int32_t AId);
    explicit TLayer(TObjectStream& S);
    TLayer(TObjectStream& S, TLoad16);
    // The results form that StoreVersioned writes: the objects versioned when stored for results.
    TLayer(TObjectStream& S, TLoadVersioned);
    ~TLayer() override;
    TLayer(const TLayer&) = delete;
    TLayer& operator=(const TLayer&) = delete;

    void Store(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    TVectPicture* GetPicture() const { return FPicture; }
    void SetPicture(TVectPicture* Value) { FPicture = Value; }
    // The object list keeps objects of equal keys.
    void AllowDuplicates();
    // The object list keeps no room beyond its objects, so that a layer that dropped objects
    // stores as one that never had them.
    void ShrinkList();

    int32_t Count() const;
    TGraphObject* Object(int32_t Index) const;
    // Puts the object at the end; false when the object refuses the layer. EGraphError when the
    // object lies on another layer.
    bool Add(TGraphObject* Object);
    // Takes the object off the layer without freeing it.
    void Remove(TGraphObject* Object);
    bool Contains(TGraphObject* Object) const;
    // Frees every object (the layer is unfrozen first).
    void Clear();
    void DetachAll();

    // The object with the identifier; nil when none.
    TGraphObject* FindById(int32_t AId) const;
    TGraphObject* FindByIdStr(const std::string& Text) const;
    TGraphObject* FindByObjClass(int32_t Kind) const;

    void Scale(double XF, double YF);
    void MirrorX(int32_t A);
    void MirrorY(int32_t A);
    void SetDataEnterSource(int32_t Value) override;
    void SetFActive(bool Value) override;
    void RenumberObjects(int32_t& Counter);
    // Paints the objects that meet the canvas's clip rectangle (an inactive layer in the inactive
    // look unless the painting already has a colour mode of its own); the factor is passed to the
    // objects negated.
    void Draw(TCanvas& DC, double Factor);
    // Into a metafile: every painted object (only the selected ones when asked) drawn normal,
    // shifted by the engine's output offset.
    void PaintShifted(TCanvas& DC, bool OnlySelected, double Factor);
    // Onto a page in the colour mode given, with the layer's tools selected first; the objects
    // are shifted by the output offset.
    void PaintForPrint(TCanvas& DC, int32_t PaintState);
    // A visible layer of a picture has every shown window draw the object at once, in its
    // present look (an erased object in the window's background).
    void InvalidateObject(TGraphObject* Object);
    // Writes the objects that are painted onto the canvas, on a layer of this layer's name
    // whose attributes are this layer's.
    void ExportToDXFDWG(TDXFDWGCanvas& Canvas);
    // Scales or moves the objects whose move/scale key is the text (all for an empty text) as
    // their options say: 1 scales x by A, 2 y by B, 1024 moves x and 2048 y so that the centre
    // of the object's bounds is scaled.
    void MoveScaleById(const std::string& Text, double A, double B);

private:
    TVectPicture* FPicture = nullptr;
    std::unique_ptr<TCustomSortedCollection> FObjects;
    void AdoptLoaded();
};

// Layer numbers and object kinds of the older files, translated to and from the current ones.
int32_t MapOldLayerNumber(int32_t N);
int32_t MapNewLayerNumber(int32_t N);
int32_t MapOldObjectClass(int32_t N);
int32_t MapNewObjectClass(int32_t N);
// The name of an object kind; empty until the drawing module lists the kinds.
std::string GetKindCaption(int32_t Kind);
// The name of a system layer kind by its number; empty until the drawing module lists them.
std::string GetSystemLayerName(int32_t Id);
// The glyph that stands for a layer in lists: a square of its brush colour framed by its pen
// colour (white and black where the layer has none), drawn in Rect.
void DrawLayerGlyph(TCanvas& Canvas, const TCustomLayer& Layer, const TRect& Rect);
