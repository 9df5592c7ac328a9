#pragma once
// Number and text formatting of fixed-width tables, result lines, hints and fields: empty
// values show as blanks of the field's width, reals carry the user's decimal separator,
// widths count characters.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/EmptyValues.h"

class TComponent;
class TControl;
class TCustomForm;

// Numbers to text.
std::string RealToText(int Width, int Decimals, double X);
std::string IntToText(int32_t X, int Width);
std::string SmallIntToText(int16_t X, int Width);
std::string WordToText(uint16_t X, int Width);
std::string ByteToText(uint8_t X, int Width);
std::string RealToShortText(int Decimals, double X);
std::string IntToShortText(int32_t X);
std::string RealToTextFit(int Width, double X);
std::string RealToTextDigits(int Digits, double X);
void CleanNegativeZero(std::string& Text);
double ScaleValue(double Factor, double X);

// Texts.
// The long part of a hint (after the first "|", the whole text without one), trimmed. The
// short part is the platform's GetShortHint; its GetLongHint keeps the blanks.
std::string TrimmedLongHint(std::string_view Text);
bool IsEmptyText(std::string_view Text);
bool IsEmptyInt(int32_t X);
bool IsEmptyReal(double X);
bool IsEmptyByte(uint8_t X);
bool IsEmptyWord(uint16_t X);
bool IsEmptyShortInt(int8_t X);
// An empty text answers !RejectEmpty; any other whether the date reader takes it under the
// user's date format.
bool IsDateText(std::string_view Text, bool RejectEmpty);
// Trims blanks and control characters at both ends, in place.
void TrimText(std::string& Text);
void TrimBuffer(char* Buffer);
std::string TrimRightText(std::string_view Text);
std::string StripAccelerators(std::string_view Text);
std::string SpaceString(int Count);
std::string CenterText(std::string_view Text, int Width);
std::string PadRightText(std::string_view Text, int Width, bool Cut);
std::string PadLeftText(std::string_view Text, int Width, bool Cut);
std::string FitText(std::string_view Text, int Width);
std::string ShortenLeft(std::string_view Text, int Width);
char32_t LastChar(std::string_view Text);
// Where a line of at most MaxLength characters ends: BreakPos is the position (from 0) of the
// blank that ends it, Rest the text for the next line.
void BreakLineAtSpace(std::string_view Text, int MaxLength, int& BreakPos, std::string& Rest);

// Form layouts: the right (bottom) edge of a shown control, 0 for a hidden one; the empty
// integer as Width (Height) takes the control's own.
int32_t ControlRightEdge(const TControl* Control, int32_t Left, int32_t Width);
int32_t ControlBottomEdge(const TControl* Control, int32_t Top, int32_t Height);
// The first form among the component's owners, or none.
TCustomForm* OwnerForm(TComponent* Control);
void SetControlPosition(TControl* Control, int32_t Left, int32_t Top);
void SetControlPositionWidth(TControl* Control, int32_t Left, int32_t Top, int32_t Width);

// Visibility set of eight bits: bit 1 hides everything, bit 0 shows everything, otherwise
// bit Kind decides.
bool VisibleInSet(uint8_t Set, int Kind);

template <class T>
void FreeAndClear(std::unique_ptr<T>& Obj) { Obj.reset(); }
template <class T>
void FreeAndClear(T*& Obj)
{
    T* p = Obj;
    Obj = nullptr;
    delete p;
}

// The decimal separator that formatted reals carry: the user's, read from the locale at start-up.
const std::string& DecimalSeparatorText();
