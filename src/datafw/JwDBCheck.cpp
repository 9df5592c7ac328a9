// Check boxes, radio button and groups bound to a record field.
#include "datafw/JwDBCheck.h"

#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/LookUp.h"
#include "foundation/MsgBox.h"
#include "foundation/ScopeExit.h"
#include "foundation/SharedUtils.h"
#include "platform/rtl/StringList.h"

namespace {

// The three tests below decide which fields a control accepts. A derived field class passes too,
// and a null pointer fails, since dynamic_cast yields null for it.
bool CheckIsBoolean(const TCustomJwField* F) { return dynamic_cast<const TCustomBooleanField*>(F) != nullptr; }
bool CheckIsInteger(const TCustomJwField* F) { return dynamic_cast<const TJwIntegerField0*>(F) != nullptr; }
bool CheckIsLookUp(const TCustomJwField* F) { return dynamic_cast<const TCustomLookUpField*>(F) != nullptr; }

} // namespace

// ------------------------------------------------------------------------ TJwDBChoiceBinding

TJwDBChoiceBinding::TJwDBChoiceBinding(TControl* Self, TAccepts Accepts, std::string WrongTypeText)
    : FSelf(Self), FAccepts(std::move(Accepts)), FWrongTypeText(std::move(WrongTypeText))
{
}

// Bases are destroyed in reverse order, so the control base has to stay listed before this class
// in every derived control: FSelf then still points to a live control part when the binding is
// released.
TJwDBChoiceBinding::~TJwDBChoiceBinding()
{
    FBinding.Bind(FSelf, nullptr);
}

TCustomJwField* TJwDBChoiceBinding::GetField() const
{
    TCustomJwField* f = FBinding.GetField();
    // The family is tested at each call and not only on binding, because a container's current
    // field need not be of the accepted family. Callers treat the nullptr as unbound.
    return f && FAccepts(f) ? f : nullptr;
}

bool TJwDBChoiceBinding::Rebind(TJwField0* Value)
{
    // The comparison is with the resolved field, so passing the field that a bound container
    // currently yields also counts as no change and leaves the container bound. A null Value goes
    // on to Bind, which releases the binding.
    if (Value && Value == GetField()) return false;
    // A container passes without a family test, since GetField tests its current field whenever it
    // is asked.
    if (Value && !dynamic_cast<TJwFieldContainer*>(Value)) {
        auto* f = dynamic_cast<TCustomJwField*>(Value);
        if (!f || !FAccepts(f)) {
            ShowError(FWrongTypeText);
            return false;
        }
    }
    if (!FBinding.Bind(FSelf, Value)) return false;
    TCustomJwField* now = GetField();
    // The hint is taken here only; ShowFieldState does not renew it. It becomes empty after
    // unbinding, or when a container's current field is not accepted.
    FSelf->Hint = now ? now->GetHintToken() : std::string();
    return true;
}

// Without a field the enabled state stays as it was and AndEnabled has no effect.
void TJwDBChoiceBinding::ApplyVisibility(TCustomJwField* Field, bool AndEnabled)
{
    if (!Field) {
        FSelf->SetVisible(FSelf->HasState(csDesigning));
        return;
    }
    FSelf->SetVisible(TJwFieldBinding::VisibleByField(Field));
    if (AndEnabled) FSelf->SetEnabled(Field->GetEnabled());
}

void TJwDBChoiceBinding::ShowFieldState()
{
    // A refresh that comes back from the field during Post ends here, so the control is not
    // changed halfway through its own write.
    if (FPosting) return;
    TCustomJwField* f = GetField();
    if (!f) return;
    FSelf->SetCaption(f->GetCaption());
    FSelf->HelpContext = f->HelpContext;
    ApplyVisibility(f);
    FSelf->Invalidate();
}

void TJwDBChoiceBinding::Post(const std::function<void(TCustomJwField*)>& Write)
{
    TCustomJwField* f = GetField();
    // A nested post is refused, as FPosting is a plain flag and not a counter: the inner scope
    // exit would lower it while the outer write is still running.
    if (!f || FPosting) return;
    FPosting = true;
    const TScopeExit finally([&] { FPosting = false; });
    Write(f);
}

// ----------------------------------------------------------------------------- check boxes

TJwDBCheckBox::TJwDBCheckBox(TComponent* AOwner)
    : TJwCustomExtCheckBox(AOwner), TJwDBChoiceBinding(this, CheckIsBoolean, "Wrong field type")
{
    // The box stays hidden until a bound field supplies its visibility through UpdateState.
    SetVisible(false);
}

TJwDBCheckBox::~TJwDBCheckBox() = default;

void TJwDBCheckBox::SetJwField(TJwField0* Value)
{
    // Rebind returns false for a refused or unchanged field, so the box then keeps what it shows.
    if (Rebind(Value)) UpdateValue();
}

// State true renews only the appearance; false reads the value as well, and for a bound field
// UpdateValue itself ends in UpdateState.
void TJwDBCheckBox::UpdateFromField(bool State)
{
    if (State) UpdateState();
    else UpdateValue();
}

void TJwDBCheckBox::UpdateValue()
{
    if (FPosting) return;
    if (TCustomJwField* f = GetField()) {
        SetChecked(f->GetAsBoolean());
        UpdateState();
    } else if (HasState(csDesigning)) {
        // While designing, an unbound box stays visible but drops the caption, tick and help
        // context left by the previous field.
        SetCaption("");
        SetChecked(false);
        HelpContext = 0;
        Invalidate();
    } else {
        SetVisible(false);
    }
}

// Does its own work instead of calling ShowFieldState, because the caption is optional here and
// the read-only state and colours have to follow the field too.
void TJwDBCheckBox::UpdateState()
{
    if (FPosting) return;
    TCustomJwField* f = GetField();
    if (!f) {
        if (!HasState(csDesigning)) SetVisible(false);
        return;
    }
    if (FieldCaption) SetCaption(f->GetCaption());
    HelpContext = f->HelpContext;
    ApplyVisibility(f);
    ReadOnly = f->GetReadOnly();
    // clNone means the field has no colour of its own, and the box then keeps the one it has. The
    // plain box takes the nearest screen colour, the extended one the exact colour.
    if (f->GetBackGroundColor() != clNone)
        SetColor(FExtColors ? f->GetBackGroundColor() : NearestScreenColor(f->GetBackGroundColor()));
    if (FExtColors) Font->SetColor(f->GetFontColor() == clNone ? clWindowText : f->GetFontColor());
    Invalidate();
}

void TJwDBCheckBox::PostState()
{
    Post([this](TCustomJwField* f) { f->SetAsBoolean(GetChecked()); });
}

void TJwDBCheckBox::Click()
{
    // The handler is taken out so that the inherited Click cannot call it before the field is
    // written. It is then set to nullptr explicitly, as a moved-from object is not guaranteed to
    // be empty.
    TCheckBoxChangeEvent handler = std::move(OnChange);
    OnChange = nullptr;
    {
        // The inner block ends before OnChange is tested below, so the handler is back by then. It
        // is also put back when the click or the write throws, but is not called in that case.
        const TScopeExit finally([&] { OnChange = std::move(handler); });
        TJwCustomExtCheckBox::Click();
        PostState();
    }
    if (OnChange) OnChange(this, GetChecked());
}

void TJwDBCheckBox::DoEnter()
{
    TJwCustomExtCheckBox::DoEnter();
    // The field is looked up after the inherited call, so a rebinding done by an enter handler is
    // respected.
    if (TCustomJwField* f = GetField()) f->DoControlEnter(this);
}

void TJwDBCheckBox::DoExit()
{
    TJwCustomExtCheckBox::DoExit();
    if (TCustomJwField* f = GetField()) f->DoControlExit(this);
}

TJwDBExtCheckBox::TJwDBExtCheckBox(TComponent* AOwner) : TJwDBCheckBox(AOwner)
{
    FExtColors = true;
}

// ----------------------------------------------------------------------------- radio button

TJwDBRadioButton::TJwDBRadioButton(TComponent* AOwner)
    : TRadioButton(AOwner), TJwDBChoiceBinding(this, CheckIsBoolean, "Wrong field type")
{
    ControlStyle |= csSetCaption | csDoubleClicks;
}

TJwDBRadioButton::~TJwDBRadioButton() = default;

void TJwDBRadioButton::SetJwField(TJwField0* Value)
{
    if (Rebind(Value)) UpdateValue();
}

void TJwDBRadioButton::UpdateFromField(bool State)
{
    if (State) UpdateState();
    else UpdateValue();
}

void TJwDBRadioButton::UpdateValue()
{
    if (FPosting) return;
    if (TCustomJwField* f = GetField()) {
        // Showing the value is no click: the field and the siblings' fields stay as they are.
        FPosting = true;
        {
            const TScopeExit finally([&] { FPosting = false; });
            SetChecked(f->GetAsBoolean());
        }
        // This has to follow the inner block: ShowFieldState does nothing while FPosting is
        // raised.
        UpdateState();
    } else if (HasState(csDesigning)) {
        SetCaption("");
        SetChecked(false);
        HelpContext = 0;
        Invalidate();
    } else {
        SetVisible(false);
    }
}

void TJwDBRadioButton::UpdateState() { ShowFieldState(); }

void TJwDBRadioButton::PostState()
{
    Post([this](TCustomJwField* f) { f->SetAsBoolean(GetChecked()); });
}

void TJwDBRadioButton::Click()
{
    TRadioButton::Click();
    PostState();
}

void TJwDBRadioButton::DoEnter()
{
    TRadioButton::DoEnter();
    if (TCustomJwField* f = GetField()) f->DoControlEnter(this);
}

void TJwDBRadioButton::DoExit()
{
    TRadioButton::DoExit();
    if (TCustomJwField* f = GetField()) f->DoControlExit(this);
}

// ------------------------------------------------------------------------------ groups

void LookUpToGroupItems(TCustomLookUp* LookUp, TStrings& Items)
{
    Items.Clear();
    for (int i = 0; i < LookUp->Count(); ++i) {
        const TCustomLookUpItem* item = LookUp->GetItem(i);
        // Items keep the look-up's order, so entry i stands for look-up item i. A caption "Red"
        // with the hint "Stop" gives "Red|Stop", and with an empty hint "Red|".
        Items.Add(item->Caption + "|" + item->GetHint());
    }
}

TJwDBCheckBoxGroup::TJwDBCheckBoxGroup(TComponent* AOwner)
    : TCustomJwCheckBoxGroup(AOwner),
      TJwDBChoiceBinding(this, CheckIsInteger, "Not TJwIntegerField0 or TJwFieldContainer field type")
{
}

TJwDBCheckBoxGroup::~TJwDBCheckBoxGroup() = default;

void TJwDBCheckBoxGroup::SetJwField(TJwField0* Value)
{
    if (Rebind(Value)) UpdateValue();
}

void TJwDBCheckBoxGroup::UpdateFromField(bool State)
{
    if (State) UpdateState();
    else UpdateValue();
}

void TJwDBCheckBoxGroup::ItemsFromLookUp()
{
    TCustomJwField* f = GetField();
    // Without a field or a look-up the group keeps the items it has.
    if (!f || !f->GetLookUp()) return;
    TStringList items;
    LookUpToGroupItems(f->GetLookUp(), items);
    SetItems(items);
}

void TJwDBCheckBoxGroup::SetItemsFormLookUp(bool Value)
{
    if (Value == FItemsFormLookUp) return;
    FItemsFormLookUp = Value;
    // Switching off leaves the loaded items in place; it only stops the reloading in UpdateValue.
    if (Value) ItemsFromLookUp();
}

void TJwDBCheckBoxGroup::UpdateValue()
{
    if (FPosting) return;
    if (TCustomJwField* f = GetField()) {
        // The items are reloaded at each value refresh, and before the value is set, so that its
        // bits meet the boxes of the current look-up.
        if (FItemsFormLookUp) ItemsFromLookUp();
        const Variant v = f->GetAsVariant();
        // Null counts as no box ticked. The value is sign-extended: 5 sets bits 0 and 2, while -1
        // sets all 64 bits, which PostValue cuts back to 32 and so writes as -1 again.
        SetValue(static_cast<uint64_t>(static_cast<int64_t>(v.IsNull() ? 0 : v.AsInteger())));
        UpdateState();
    } else if (HasState(csDesigning)) {
        HelpContext = 0;
        Invalidate();
    } else {
        SetVisible(false);
    }
}

void TJwDBCheckBoxGroup::UpdateState() { ShowFieldState(); }

// Bits 32 and above are dropped, and a ticked bit 31 makes the stored number negative: bit 31
// alone is written as -2147483648.
void TJwDBCheckBoxGroup::PostValue()
{
    // The field holds 32 bits of the set.
    Post([this](TCustomJwField* f) { f->SetAsVariant(Variant(static_cast<int32_t>(GetValue() & 0xFFFFFFFFu))); });
}

void TJwDBCheckBoxGroup::Click()
{
    TCustomJwCheckBoxGroup::Click();
    // With SetFieldDataOnClick off the ticks stay in the control until DoExit or PostToField
    // writes them.
    if (SetFieldDataOnClick) PostValue();
}

void TJwDBCheckBoxGroup::DoEnter()
{
    TCustomJwCheckBoxGroup::DoEnter();
    if (TCustomJwField* f = GetField()) f->DoControlEnter(this);
}

void TJwDBCheckBoxGroup::DoExit()
{
    // A control being destroyed may still lose the focus; it must neither write the field nor
    // report the exit then.
    if (HasState(csDestroying)) return;
    // The write comes before the inherited call, so that exit handlers already find the new value
    // in the field.
    if (SetFieldDataOnExit) PostValue();
    TCustomJwCheckBoxGroup::DoExit();
    Invalidate();
    if (TCustomJwField* f = GetField()) f->DoControlExit(this);
}

TJwDBRadioGroup::TJwDBRadioGroup(TComponent* AOwner)
    : TCustomJwRadioGroup(AOwner),
      TJwDBChoiceBinding(this, CheckIsLookUp, "Not TCustomLookUpField or TJwFieldContainer field type")
{
}

TJwDBRadioGroup::~TJwDBRadioGroup() = default;

void TJwDBRadioGroup::SetJwField(TJwField0* Value)
{
    if (Rebind(Value)) UpdateValue();
}

void TJwDBRadioGroup::UpdateFromField(bool State)
{
    if (State) UpdateState();
    else UpdateValue();
}

void TJwDBRadioGroup::SetItemsFormLookUp(bool Value)
{
    if (Value == FItemsFormLookUp) return;
    FItemsFormLookUp = Value;
    TCustomJwField* f = GetField();
    // The field has to be bound before this is switched on, because UpdateValue does not load the
    // items in this class.
    if (!Value || !f || !f->GetLookUp()) return;
    TStringList items;
    LookUpToGroupItems(f->GetLookUp(), items);
    SetItems(items);
}

void TJwDBRadioGroup::UpdateValue()
{
    if (FPosting) return;
    if (TCustomJwField* f = GetField()) {
        // Showing the value is no click: nothing is written meanwhile.
        FPosting = true;
        {
            const TScopeExit finally([&] { FPosting = false; });
            // The field's integer is used as the button index itself, not as an item id: 2 selects
            // the third button.
            SetItemIndex(f->GetAsInteger());
        }
        // FPosting has to be lowered again before this call, or ShowFieldState would skip the
        // refresh.
        UpdateState();
    } else if (HasState(csDesigning)) {
        HelpContext = 0;
        Invalidate();
    }
}

void TJwDBRadioGroup::UpdateState() { ShowFieldState(); }

void TJwDBRadioGroup::PostValue()
{
    // Mirrors UpdateValue by storing the index: the third button writes 2.
    Post([this](TCustomJwField* f) { f->SetAsInteger(GetItemIndex()); });
}

void TJwDBRadioGroup::Click()
{
    TCustomJwRadioGroup::Click();
    if (SetFieldDataOnClick) PostValue();
}

void TJwDBRadioGroup::DoEnter()
{
    TCustomJwRadioGroup::DoEnter();
    if (TCustomJwField* f = GetField()) f->DoControlEnter(this);
}

void TJwDBRadioGroup::DoExit()
{
    if (HasState(csDestroying)) return;
    // Writes before the inherited exit, and also when the click has already written the same
    // index.
    if (SetFieldDataOnExit) PostValue();
    TCustomJwRadioGroup::DoExit();
    Invalidate();
    if (TCustomJwField* f = GetField()) f->DoControlExit(this);
}
