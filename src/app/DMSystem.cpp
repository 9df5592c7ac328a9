#include "app/DMSystem.h"

#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "platform/gui/Graphics.h"

#include <utility>

TDM_System* DM_System = nullptr;

namespace {
std::unique_ptr<TDM_System> TheSystemModule;
}

TDM_System::TDM_System()
    : LUp_Units(std::make_unique<TCustomLookUp>()),
      LUp_StandartBtn(std::make_unique<TCustomLookUp>()),
      LUp_CheckExtGreen(std::make_unique<TCustomLookUp>()),
      LUp_Countries(std::make_unique<TCustomLookUp>()),
      LUp_CatSearchFields(std::make_unique<TCustomLookUp>()),
      DefaultItemPicture(std::make_unique<TBitmap>()),
      R_CatTreeListColumns(MakeCatTreeListColumns())
{
    LUp_Units->SetName("LUp_Units");
    LUp_Units->Add(std::make_unique<TCustomLookUpItem>("szt.", 35));
    LUp_CatSearchFields->SetName("LUp_CatSearchFields");
    for (const auto& [caption, id] : {std::pair<const char*, int32_t>{"Символ", 0}, {"Описание", 1},
                                      {"Дополнительное описание", 2}, {"Производитель", 3}})
        LUp_CatSearchFields->Add(std::make_unique<TCustomLookUpItem>(caption, id));

    LUp_StandartBtn->SetName("LUp_StandartBtn");
    struct {
        int Id;
        const char* Caption;
        const char* Hint;
    } buttons[] = {
        {1, "OK", ""}, {2, "&Закрыть", "&Закрыть"}, {3, "П&рервать", ""}, {4, "&Повторить", ""},
        {5, "&Игнорировать", ""}, {6, "&Да", ""}, {7, "&Нет", ""}, {8, "&Закрыть", ""},
        {9, "Справк&а", "Справк&а"}, {10, "Пр&опустить", ""}, {11, "Пропустить все", ""},
        {12, "Игнорировать все", ""}, {13, "Нет - для всех", ""}, {14, "Да - для всех", ""}};
    for (const auto& b : buttons) LUp_StandartBtn->Add(std::make_unique<TCustomLookUpItem>(b.Caption, b.Id, b.Hint));

    LUp_Countries->SetName("LUp_Countries");
    for (const auto& [id, caption] : std::initializer_list<std::pair<int32_t, const char*>>{
             {1, "Польша"}, {2, "Германия"}, {3, "Россия"}, {4, "Чехия"}, {5, "Италия"}, {6, "Дания"}})
        LUp_Countries->Add(std::make_unique<TCustomLookUpItem>(caption, id));

    LUp_CheckExtGreen->SetName("LUp_CheckExtGreen");
    struct {
        int32_t Id;
        const char* Caption;
        const char* Hint;
        const char* IdStr;
        bool Visible;
    } states[] = {{EmptyInt, "По умолчанию", "Значение по умолчанию", "", true},
                  {1, "Да", "", "Д", true},
                  {0, "Нет", "", "Н", true},
                  {2, "Да", "Да - По умолчанию", "Д", false},
                  {-2, "Нет", "Нет - По умолчанию", "Н", false}};
    for (const auto& st : states)
        LUp_CheckExtGreen->Add(std::make_unique<TCustomLookUpItem>(st.Caption, st.Id, st.Hint, st.IdStr)).Visible =
            st.Visible;
}

TDM_System::~TDM_System() = default;

void CreateSystemDataModule()
{
    if (!TheSystemModule) TheSystemModule = std::make_unique<TDM_System>();
    DM_System = TheSystemModule.get();
}

void FreeSystemDataModule()
{
    DM_System = nullptr;
    TheSystemModule.reset();
}
