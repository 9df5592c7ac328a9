#pragma once
// Types shared by the edits, the look-ups and the lists: button styles, how a picker's text is
// put in, how a value is displayed and what a look-up hands back, and the picker callback.
#include <functional>
#include <string>

#include "platform/rtl/System.h"

enum TBtnStyle { btnsNo, btnsSpin, btnsDots, btnsArrowDown, btnsArrowUp, btnsArrowRight, BtnsArrowLeft };
// The button styles with the single halves of a spin pair, for drawing.
using TBtnStyleAll = int;
constexpr TBtnStyleAll btnsSpinUp = 7, btnsSpinDown = 8;
enum TSetTextMode { stmInsert, stmReplace };
enum TDisplayStyle {
    dsCaption, dsGlyph, dsCaptionGlyph, dsIdStr, dsIdStrGlyph, dsId, dsIdGlyph, dsPicture, dsCaptionPicture,
    dsIdStrPicture, dsIdPicture
};
enum TReturnStr { rsCaption, rsHint, rsId, rsIdStr, rsNo };
// The styles that draw a glyph, those that draw a picture, and those that show a text.
constexpr bool IsGlyphDisplayStyle(TDisplayStyle S) { return S == dsGlyph || S == dsCaptionGlyph || S == dsIdStrGlyph || S == dsIdGlyph; }
constexpr bool IsPictureDisplayStyle(TDisplayStyle S) { return S >= dsPicture && S <= dsIdPicture; }
constexpr bool IsTextDisplayStyle(TDisplayStyle S) { return S != dsGlyph && S != dsPicture; }

// What a picker hands back; NewText of two line feeds means that nothing was chosen.
using TSetTextEvent =
    std::function<void(TObject* Sender, const std::string& NewText, const std::string& TextPrefix)>;
inline const std::string NothingChosen = "\n\n";

// The older pull-down callback: the control and the screen place of the pull-down.
using TPullDownEvent = std::function<void(TObject* Sender, int X, int Y, int W, int H)>;
