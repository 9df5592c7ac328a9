/*
 * Applies raster corrections, each stored as a command id with two parameters, to the raster
 * library's one current image. A program selects the picture into the library, executes its
 * commands in order and stores the final image back; every command changes that shared image and
 * keeps a copy of it as its own result. Commands move between a program and an editing list box by
 * deep copy, so each side frees its own objects. A command executed on its own works on whatever
 * the library holds, so the picture has to be selected there first.
 */
#include "graph/RipProgram.h"

#include <cmath>
#include <cstdint>

#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjCollection.h"
#include "foundation/TextToValue.h"
#include "graph/RIPImage.h"
#include "platform/gui/RasterLib.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypInfo.h"

namespace {

constexpr double EmptyParam = EmptyReal;

bool OneOf(int32_t Value, std::initializer_list<int32_t> Values)
{
    for (int32_t v : Values)
        if (v == Value) return true;
    return false;
}

// round(x) as a pixel count; 0 when it does not fit one.
int32_t PixelCount(double X)
{
    // The range is tested before the conversion because a value outside int32_t cannot be
    // converted. A 3 pixel side at factor 0.1 gives 0.3 and answers 0, which makes the caller skip
    // the resample.
    if (!std::isfinite(X) || X < 0.5 || X >= 2147483647.0) return 0;
    return RoundRealToInt(X);
}

// The ids are the values TRipCommand::Execute switches on and Store writes, so renumbering one
// changes what existing programs do.
struct TCommandText {
    int32_t Id;
    const char* Caption;
    const char* Hint;
};

// In menu order.
const TCommandText CommandTexts[] = {
    {1, "Инвертировать", "Соответствующее инвертирование цвета на рисунке при использовании эффекта негатива."},
    {2, "Черно-белый (стохастический)",
     "Изменение формата рисунка на \"черно-белый\". Другие цвета имитируются за счет мозаики, сложенной из "
     "случайно разбросанных точек."},
    {3, "Черно-белый (растровый)",
     "Изменение формата рисунка на \"черно-белый\". Другие цвета имитируются за счет мозаики, сложенной из ровно "
     "уложенных точек."},
    {4, "Черно-белый (порог)",
     "Изменение формата рисунка на \"черно-белый\" при использовании заданного порога. Другие цвета не "
     "имитируются. Рекомендуемый способ для технических рисунков."},
    {8, "Оттенки серого", "Изменение формата рисунка на \"оттенки серого\"."},
    {5, "Перевернуть вертикально", "Переворачивание рисунка в вертикали"},
    {6, "Зеркальное отражение", "Переворачивание рисунка в горизонтали"},
    {7, "Поворот",
     "ВНИМАНИЕ: Поворот на угол, некратный 90 гр., может привести к существенной потере качества. Поэтому лучше "
     "следить за тем, чтобы оригинал был ровно уложен в сканер."},
    {9, "Яркость", "Изменение яркости."},
    {10, "Контрастность", "Изменение контрастности."},
    {11, "Усиление", "Усиление степени черноты области изображения (например, для слабых рисунков)."},
    {12, "Олабление", "Олабление степени черноты области изображения."},
    {14, "Смягчение", "Размытие края."},
    {15, "Уменьшение числа битов на пиксель",
     "Уменьшение количества битов на пиксель. Уменьшается объем памяти и количество цветов."},
    {16, "Увеличение числа битов на пиксель",
     "Увеличение количества битов на пиксель. Увеличивается объем памяти и количество цветов."},
    {17, "Разрешение", "Изменение разрешения."},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TRipCommand

TRipCommand::TRipCommand(int32_t ACommand) : FCommand(ACommand), FResult(std::make_unique<TRIPImage>()) {}

TRipCommand::TRipCommand(TObjectStream& S) : TStreamableObject(S), FResult(std::make_unique<TRIPImage>())
{
    // Same order as in Store: a read added or swapped on one side shifts everything that follows
    // in the stream.
    FCommand = S.ReadInteger();
    IntParam = S.ReadInteger();
    DoubleParam = S.ReadDouble();
}

TRipCommand::~TRipCommand() = default;

void TRipCommand::Store(TObjectStream& S)
{
    S.WriteInteger(FCommand);
    S.WriteInteger(IntParam);
    S.WriteDouble(DoubleParam);
}

void TRipCommand::GetCopy(TStreamableObject*& Target) const
{
    // A null Target asks for a new object. One passed in must already be a TRipCommand, since the
    // cast below does not check. The result picture is not copied.
    if (!Target) Target = new TRipCommand;
    TStreamableObject::GetCopy(Target);
    auto& t = static_cast<TRipCommand&>(*Target);
    t.FCommand = FCommand;
    t.IntParam = IntParam;
    t.DoubleParam = DoubleParam;
}

void TRipCommand::SetCommand(int32_t Value)
{
    // Writing back the same id must not lose the parameter. DoubleParam is kept in both cases.
    if (Value == FCommand) return;
    FCommand = Value;
    IntParam = -1;
}

void TRipCommand::Execute()
{
    switch (FCommand) {
    case 1: RIPNegative(); break;
    case 2: RIPDither(0); break;
    case 3: RIPDither(1); break;
    case 4:
        // The mean is that of the image as the earlier commands left it. It stays in IntParam, so
        // later runs use the same threshold even on another picture.
        if (IntParam < 0) IntParam = RoundRealToInt(RIPMean());
        RIPThreshold(IntParam);
        break;
    case 5: RIPFlip(); break;
    case 6: RIPMirror(); break;
    case 7:
        // The angle is cut to less than one turn and negated: 450 leaves 90 and is passed as -90.
        // An infinite or NaN angle skips the rotation.
        if (DoubleParam == EmptyParam) DoubleParam = 0;
        // Whole turns change nothing; what is left fits the library's single-precision angle.
        if (std::isfinite(DoubleParam)) RIPRotate(static_cast<float>(-std::fmod(DoubleParam, 360.0)), 0xFFFFFF, 0);
        break;
    case 8: RIPGrayScale(); break;
    case 9:
        // Brightness may be negative, so only values below -255 fall back to 0; -1 is passed on as
        // it is.
        if (IntParam < -255) IntParam = 0;
        RIPLight(IntParam, 100);
        break;
    case 10:
        if (IntParam < 0) IntParam = 100;
        RIPLight(0, IntParam);
        break;
    case 11:
        if (IntParam < 0) IntParam = 2;
        RIPErode(IntParam);
        break;
    case 12:
        if (IntParam < 0) IntParam = 2;
        RIPDilate(IntParam);
        break;
    case 13: {
        // A factor that is no number counts as unset, like one not above zero.
        if (!(DoubleParam > 0) || !std::isfinite(DoubleParam)) DoubleParam = 1.0;
        // 800 x 600 at 0.5 becomes 400 x 300. If either side comes out as 0 the image keeps its
        // size.
        const int32_t h = PixelCount(RIPGetHeight() * DoubleParam), w = PixelCount(RIPGetWidth() * DoubleParam);
        if (w > 0 && h > 0) RIPResample(w, h, 0);
        break;
    }
    case 14: {
        // The weights add up to 16 (eight ones and the 8 in the middle), the same 16 passed in the
        // call; change one together with the other.
        static const int32_t kernel[9] = {1, 1, 1, 1, 8, 1, 1, 1, 1};
        RIPFilter(kernel, 3, 16, 0);
        break;
    }
    case 15:
        if (!OneOf(IntParam, {1, 4, 8, 16})) IntParam = 4;
        RIPDecreaseBpp(IntParam, 1);
        break;
    case 16:
        if (!OneOf(IntParam, {1, 4, 8, 16, 24, 32, 48})) IntParam = 8;
        RIPIncreaseBpp(IntParam);
        break;
    case 17:
        if (IntParam < 1) IntParam = 300;
        RIPSetYDPI(IntParam);
        RIPSetXDPI(IntParam);
        break;
    default: break;
    }
    // Reached for unknown ids and skipped steps too, so the result picture shows the state after
    // this command even when it changed nothing.
    FResult->StoreFromLibrary();
}

void TRipCommand::SetInsertDefaults()
{
    switch (FCommand) {
    case 4: IntParam = RoundRealToInt(RIPMean()); break;
    case 7: DoubleParam = 0; break;
    case 9: IntParam = 0; break;
    case 10: IntParam = 100; break;
    case 11:
    case 12: IntParam = 2; break;
    // A newly inserted command starts at half size, while Execute takes 1.0 for a factor that is
    // unset.
    case 13: DoubleParam = 0.5; break;
    case 15: IntParam = 4; break;
    case 16: IntParam = 8; break;
    case 17: IntParam = 300; break;
    default: break;
    }
}

void RegisterRipCommandProperties()
{
    using C = TRipCommand;
    // Command is written through SetCommand, which resets IntParam when the id changes. Whoever
    // writes both has to write Command first.
    RegisterPublishedProperties<C>({
        MakeProp<C>(
            "Command", [](const C& c) { return c.GetCommand(); }, [](C& c, int32_t v) { c.SetCommand(v); }),
        MemberProp<C>("IntParam", &C::IntParam),
        MemberProp<C>("DoubleParam", &C::DoubleParam),
    });
}

// ---------------------------------------------------------------------------------------------
// TRipProgram

TRipProgram::TRipProgram() : FCommands(std::make_unique<TObjectCollection>(5)) {}

TRipProgram::TRipProgram(TObjectStream& S) : TSDCatItem(S), FCommands(std::make_unique<TObjectCollection>(S)) {}

TRipProgram::~TRipProgram() = default;

void TRipProgram::Store(TObjectStream& S)
{
    TSDCatItem::Store(S);
    FCommands->Store(S);
}

void TRipProgram::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TRipProgram;
    TSDCatItem::GetCopy(Target);
    auto& t = static_cast<TRipProgram&>(*Target);
    // Copying into a program that already has commands replaces them instead of appending.
    t.FCommands->FreeAll();
    for (int32_t i = 0; i < GetCommandCount(); ++i)
        if (TRipCommand* c = GetCommand(i)) {
            // A null pointer makes GetCopy allocate the copy, which the target's collection then
            // takes over.
            TStreamableObject* copy = nullptr;
            c->GetCopy(copy);
            t.FCommands->Add(copy);
        }
}

int32_t TRipProgram::GetCommandCount() const { return FCommands->Count(); }

TRipCommand* TRipProgram::GetCommand(int32_t Index) const { return dynamic_cast<TRipCommand*>(FCommands->At(Index)); }

void TRipProgram::AddCommand(std::unique_ptr<TRipCommand> Command) { FCommands->Add(Command.release()); }

void TRipProgram::SaveFromList(TCustomListBox& List)
{
    // The old commands are freed before the list is read, so its lines must hold copies, as
    // LoadToList gives them, and not this program's own objects.
    FCommands->FreeAll();
    for (int i = 0; i < List.Count(); ++i)
        if (auto* c = dynamic_cast<TRipCommand*>(List.Items->Objects(i))) {
            TStreamableObject* copy = nullptr;
            c->GetCopy(copy);
            FCommands->Add(copy);
        }
}

void FreeRipCommandLines(TCustomListBox& List)
{
    // The lines own their objects and Clear does not get them back, so they are deleted first; a
    // line without an object is harmless here.
    for (int i = 0; i < List.Count(); ++i) delete List.Items->Objects(i);
    List.Clear();
}

void TRipProgram::LoadToList(TCustomListBox& List, const TCustomLookUp& Commands) const
{
    FreeRipCommandLines(List);
    for (int32_t i = 0; i < GetCommandCount(); ++i) {
        const TRipCommand* c = GetCommand(i);
        if (!c) continue;
        const TCustomLookUpItem* item = Commands.FindItemById(c->GetCommand());
        if (!item) continue;
        TStreamableObject* copy = nullptr;
        c->GetCopy(copy);
        List.Items->AddObject(item->Caption, copy);
    }
}

void TRipProgram::Run(TRIPImage& Picture)
{
    // Whatever image the library held before must not end up in the picture.
    if (!Picture.SelectInLibrary()) return;
    for (int32_t i = 0; i < GetCommandCount(); ++i)
        if (TRipCommand* c = GetCommand(i)) c->Execute();
    Picture.StoreFromLibrary();
}

std::unique_ptr<TCustomLookUp> MakeRipCommandsLookUp()
{
    auto lookUp = std::make_unique<TCustomLookUp>();
    lookUp->SetName("LUp_Commands");
    for (const TCommandText& t : CommandTexts)
        lookUp->Add(std::make_unique<TCustomLookUpItem>(t.Caption, t.Id, t.Hint));
    return lookUp;
}
