#pragma once
// Named layers of the older drawing engine: they own their graph objects, hold the tools the
// objects draw with in their normal state and store themselves with their objects.
#include <cstdint>
#include <memory>
#include <string>

#include "drawing16/GraphObject16.h"
#include "foundation/Lines16.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"

class TObjectStream16;

// Which settings the layer dialog may change (bit 0 first).
enum TLayerEditOptionss {
    leName, lePenColor, lePenStyle, le_PenWidth, leBrushColor, leBrushStyle, leFontName, leFontStyle,
    leFontSize, leVisible, lePrintable, leFrozen
};
using TLayerEditOptions = uint16_t;
constexpr TLayerEditOptions AllLayerEditOptions = 4095;

// A picture owns its layers: they are made without an owner component.
class TLayer16 : public TComponent {
public:
    explicit TLayer16(TComponent* AOwner);
    ~TLayer16() override;

    // Reads a layer record: a short record, a negative object count or an object of an
    // unregistered class raise the stream's errors and nothing is kept.
    static std::unique_ptr<TLayer16> Load(TComponent* AOwner, TObjectStream16& s);
    void Store(TObjectStream16& s);
    void StoreResults(TObjectStream16& s);
    // Into target, made when nil: the settings, not the objects.
    void CopyLayer(TLayer16*& target) const;

    std::string NameStr;
    bool Printable = true;
    bool Frozen = false;
    bool CanRemove = true;
    TLayerEditOptions EditOptions = AllLayerEditOptions;
    std::string SavedName;
    int16_t Index = -1;
    uint8_t StoreAsResults = 0;
    uint8_t StoreObjects = 1;
    TVectPicture16* Picture = nullptr;

    TColor GetPenColor() const { return FPenColor; }
    void SetPenColor(TColor v);
    TColor GetBrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor v);
    int16_t GetPenWidth() const { return FPenWidth; }
    void SetPenWidth(int16_t v);
    TPenStyle GetPenStyle() const { return FPenStyle; }
    void SetPenStyle(TPenStyle v);
    TBrushStyle GetBrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(TBrushStyle v);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool v);
    TFont& GetFont() const { return *FFont; }
    void SetFont(const TFont& f);

    const std::string& GetNameStr() const { return NameStr; }
    void SetNameStr(const std::string& v) { NameStr = v; }
    // The name as shown: the fixed Polish layer names translated, other names as they are.
    std::string GetCountryNameStr() const;
    const std::string& GetSavedName() const { return SavedName; }
    bool GetCanRemove() const { return CanRemove; }
    bool IsFontItalic() const;
    void AssignFontTo(TFont& font) const;
    bool HasSystemBlockItems() const;

    // ---- objects
    int32_t Count() const { return FObjects->GetCount(); }
    // An index out of range raises EListError.
    TGraphObject16* At(int32_t index) const { return static_cast<TGraphObject16*>(FObjects->At(index)); }
    int32_t IndexOf(TGraphObject16* obj) const;
    // False when the object refuses the layer; EGraphError (52030) when it has a layer.
    bool AddObject(TGraphObject16* obj);
    void RemoveObject(TGraphObject16* obj);
    void ReleaseAll();
    void FreeAll();
    void ResolveAllLinks();
    void NotifyAllChanged();
    void MirrorAll(int32_t axis);
    void DrawObject(TGraphObject16* obj);
    TGraphObject16* FindGraphObject(int32_t X, int32_t Y, int32_t maxDistance, TGraphObject16* except);
    TGraphObject16* FindOcls_GraphObject(int32_t X, int32_t Y, int32_t maxDistance, TGraphObject16* except,
                                         uint8_t kind);
    TGraphObject16* FindObjectByIdFast(int32_t id) const;
    TGraphObject16* FindObjectById(int32_t id) const;
    // Each object that is not hidden writes itself; texts are measured in the layer's font.
    void ExportLayerToDxf(TDXFCanvas& canvas, TCanvas& dc);
    int32_t ToPictureX(int32_t x) const;
    int32_t ToPictureY(int32_t y) const;
    void RefreshWindows();

    // ---- painting
    void PaintLayer(TCanvas& dc, const TDrawRect16& rect, double scale);
    void PaintLayerShifted(TCanvas& dc1, TCanvas& dc2, double scale, bool onlySelected);
    void PaintLayerForPrint(TCanvas& dc, bool monochrome, const TDrawRect16& rect);
    void EraseDragged(TCanvas& dc, const TDrawRect16& rect);

    // The list itself (the picture renumbers it).
    TLinesColl16& Objects() { return *FObjects; }

private:
    void StoreRecord(TObjectStream16& s, bool results);
    // Shared tools take the layer's font, pen and brush and go into the device context.
    void SelectTools(TCanvas& dc, bool withResolution);
    // Paints the object in the normal state, shifted by (dx, dy) for the moment.
    void PaintTransient(TCanvas& dc, TGraphObject16* obj, TCanvas* target, double scale, int32_t dx, int32_t dy);

    TColor FPenColor = clBlack;
    TColor FBrushColor = clWhite;
    int16_t FPenWidth = 1;
    TPenStyle FPenStyle = psSolid;
    TBrushStyle FBrushStyle = bsSolid;
    bool FVisible = true;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TLinesColl16> FObjects;
};
