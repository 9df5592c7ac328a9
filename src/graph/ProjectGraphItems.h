#pragma once
// The project item that knows the up to three graphics showing it in pictures at once. It adds
// no stream fields: it is written and read as the project item it is.
#include <cstdint>
#include <string>

#include "catalog/DatProjectItem.h"
#include "platform/gui/Graphics.h"

class TGraphObject;

// The up to three graphics of a project item of either side.
class TItemGraphics {
public:
    virtual ~TItemGraphics() = default;
    // Graphics 1 to 3 (not owned here: the primary graphic stores and frees the item).
    TGraphObject* Graphic[3] = {nullptr, nullptr, nullptr};
    // Graphic 1, else 2, else 3.
    virtual TGraphObject* MainGraphic();
    // Model items may paint their graphics' labels themselves (true when they did).
    virtual bool LabelPaintHook(TCanvas&, TGraphObject*) { return false; }
    virtual bool LabelPaintHook2(TCanvas&, TGraphObject*) { return false; }
    TGraphObject* Graphic1() const { return Graphic[0]; }
    TGraphObject* Graphic2() const { return Graphic[1]; }

protected:
    // The graphics still showing the item let go of it.
    void LetGo(const TDatOrResObject* Item);
};

class TDatProjectGraphItem : public TDatProjectItem, public TItemGraphics {
public:
    TDatProjectGraphItem() = default;
    explicit TDatProjectGraphItem(TObjectStream& S) : TDatProjectItem(S) {}
    TDatProjectGraphItem(TObjectStream& S, TLoad16 t) : TDatProjectItem(S, t) {}
    // The graphics still showing the item let go of it.
    ~TDatProjectGraphItem() override;

    // Graphic 3, else the third graphic of graphic 2's own item.
    TGraphObject* Graphic3() const;
    // The object becomes the graphic with this item as its data object; the graphic it replaces
    // lets go of the item (graphic 3's whatever its data object).
    void SetGraphic1(TGraphObject* Object);
    void SetGraphic2(TGraphObject* Object);
    void SetGraphic3(TGraphObject* Object);

    int32_t GetDataEnterSource() override;
    int32_t GetObjectNumber() override;
    // Passed on to the graphics when it changes.
    void SetTyp(int32_t Value) override;
    // A symbol that differs only by blanks changes nothing; graphic 2 of a kind that shows the
    // symbol tells its attached objects.
    void SetD_DisplaySymbol(const std::string& Value) override;
    // The item's refresh: graphics 1, 2 and 3 re-read their catalog items and re-place their
    // owned labels (the item itself is not recomputed).
    void UpdateIfNeeded() override { RefreshGraphics(); }
    void RefreshGraphics();

private:
    void SetGraphicAt(int32_t i, TGraphObject* Object, bool OnlyOwnItem);
};

// The results-side project item with its graphics, on the same terms as the data side's.
class TResProjectGraphItem : public TResProjectItem, public TItemGraphics {
public:
    TResProjectGraphItem() = default;
    explicit TResProjectGraphItem(TObjectStream& S) : TResProjectItem(S) {}
    ~TResProjectGraphItem() override { LetGo(this); }

    TGraphObject* Graphic3() const { return Graphic[2]; }
    // The object becomes graphic 3 with this item as its data object; the graphic it replaces
    // is left as it is.
    void SetGraphic3(TGraphObject* Object);

    int32_t GetObjectNumber() override;
    // The item's fields; then, only when this item has a graphic 3, the target's graphic 3 is
    // replaced by a copy of it. Graphics 1 and 2 are not copied.
    void GetCopy(TStreamableObject*& Target) const override;
    // The item's refresh: graphics 1, 2 and 3 re-read their catalog items.
    void UpdateIfNeeded() override { RefreshGraphics(); }
    void RefreshGraphics();
};

// The graphics of a project item of either side that knows them; nil for any other object.
TGraphObject* const* ProjectItemGraphics(const TDatOrResObject* Item);
TGraphObject** ProjectItemGraphics(TDatOrResObject* Item);

