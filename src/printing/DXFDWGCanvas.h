#pragma once
// The DXF/DWG export canvas as far as tables placed on drawings need it: text and line entities
// in drawing units (Y downward). The writer of the export implements it; the recording canvas
// keeps the entities for whoever reads them back.
#include <string>
#include <vector>

#include "platform/rtl/System.h"

class TDXFDWGCanvas : public TObject {
public:
    // A text whose left edge is X and whose baseline lies Height below Y.
    virtual void TextEntity(double X, double Y, double Height, const std::string& Text) = 0;
    virtual void LineEntity(double X1, double Y1, double X2, double Y2) = 0;
    // The width a text of that height takes.
    virtual double TextWidth(const std::string& Text, double Height) = 0;
};

class TRecordingDXFDWGCanvas : public TDXFDWGCanvas {
public:
    struct TTextEntity {
        double X, Y, Height;
        std::string Text;
    };
    struct TLineEntity {
        double X1, Y1, X2, Y2;
    };
    std::vector<TTextEntity> Texts;
    std::vector<TLineEntity> Lines;
    // Every character takes this share of the height.
    double CharWidthFactor = 0.6;

    void TextEntity(double X, double Y, double Height, const std::string& Text) override;
    void LineEntity(double X1, double Y1, double X2, double Y2) override;
    double TextWidth(const std::string& Text, double Height) override;
};
