#pragma once
// Small shared services: checksums of texts that identify items, removal of mark-up before
// texts are logged or compared, two replaceable hooks and the colours of message levels.
#include <cstdint>
#include <string>
#include <string_view>

class TBitmap;
class TPicture;

// Scratch graphics that drawing code borrows for the length of one operation (shared without
// locks; whoever fills one uses it up before returning). Alive between the unit's start-up and
// shut-down.
extern TBitmap* ScratchBitmap;
extern TBitmap* ScratchBitmap2;
// Holds a bitmap of its own; catalog items hand out their bitmap through it.
extern TPicture* ScratchPicture;

// Installs the default hooks where none is installed, and creates the scratch graphics.
void InitSharedUtilsUnit();
void DoneSharedUtilsUnit();

// Checksums over the text's code page 1250 bytes (stored in files: the values must not change).
// CRC-16 (polynomial 0xA001 reflected, start 0, no final inversion). A text longer than 8192
// bytes shows the "CRC16 Error" box first and is summed all the same.
int32_t StrCrc16(std::string_view Text);
// The standard CRC-32; the empty text answers the empty integer.
uint32_t StrCrc32(std::string_view Text);

// Cuts out links ("!L" target "¤" ... "!l", keeping the link text) and spans hidden between
// two "¤".
std::string ExpandLinkMarkup(std::string_view Text);
// Removes the text mark-up ("!!" keeps one "!"); with SymbolFontConversion the characters
// between "!^" and "!~" become the Unicode characters of the symbol font.
std::string StripTextMarkup(std::string_view Text, bool SymbolFontConversion = false);

// What the text routines ask of the data framework: a hint text resolved (a field's hint token
// becomes its hint), the name of a currency, and the unit text of line items (a piece). Until the
// data framework's are installed a text resolves to itself, every currency is "PLN" and line
// items have no unit.
class TTextServices {
public:
    virtual ~TTextServices() = default;
    virtual void ResolveText(const std::string& Text, std::string& Result);
    virtual void CurrencyName(int32_t CurrencyCode, std::string& Result);
    virtual std::string LinesItemUnitText();
};
TTextServices* SetTextServices(TTextServices* Services);
TTextServices& TextServices();

// Colour arithmetic on 0x00BBGGRR values: the amounts are added to red, green and blue, each
// clamped to 0..255. A system colour (negative value) is resolved first.
int32_t AdjustSysColor(int32_t SysColorIndex, int DR, int DG, int DB);
int32_t AdjustColor(int32_t Color, int DR, int DG, int DB);
// The nearest colour that the screen can show; system colours stay as they are.
int32_t NearestScreenColor(int32_t Color);

// Colours of message levels (0x00BBGGRR). A level is 1 to 8, an index 0 to 7.
constexpr int32_t NoLevelColor = 0x1FFFFFFF;
int32_t LevelIndexOf(uint8_t Level);
int32_t LevelColor(int32_t Index);
int32_t LevelColorOf(uint8_t Level);
int32_t LevelBackColor(int32_t Index);
int32_t LevelBackColorOf(uint8_t Level);
