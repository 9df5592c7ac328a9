/*
 * Plan pipes hold no texts of their own but borrow them from one linked pipe of another drawing.
 * Load reads the partner's id, ResolveLinks later turns it into LinkedObject through
 * FindProjectObjectById, the text methods forward to that object, and Store writes its id back.
 * The search depends on a file-wide pointer to the pictures being read, so a TLinkedObjectsSource
 * has to be alive while the links of a file are resolved.
 */
#include "model/PrzewRzut.h"

#include "drawing16/GraphCon.h"
#include "drawing16/VectPicture16.h"
#include "foundation/StreamValues16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjLabels.h"
#include "foundation/MsgBox16.h"

namespace {
// The innermost live source; null means the open project is searched instead.
TLinkedObjectsSource* LinkedObjectsBeingRead = nullptr;
}  // namespace

// FSaved takes the previous pointer before the body overwrites it, so sources nest like a stack
// and must be destroyed in reverse order of creation.
TLinkedObjectsSource::TLinkedObjectsSource(std::vector<TVectPicture16*> pictures)
    : FPictures(std::move(pictures)), FSaved(LinkedObjectsBeingRead)
{
    LinkedObjectsBeingRead = this;
}

TLinkedObjectsSource::~TLinkedObjectsSource() { LinkedObjectsBeingRead = FSaved; }

TGraphObject16* FindProjectObjectById(TVectPicture16* own, int32_t id)
{
    if (id < 0) return nullptr;
    if (own)
        if (TGraphObject16* o = own->FindObjectById(id)) return o;
    // Without an own picture this is false, so only pictures that hold no results are searched.
    const bool results = own && own->ResultsPicture;
    std::vector<TVectPicture16*> pictures;
    if (LinkedObjectsBeingRead) {
        // A live source replaces the project's list even when its own list is empty.
        pictures = LinkedObjectsBeingRead->FPictures;
    } else if (ProjectDocument && !results) {
        for (int i = 0; i < ProjectDocument->PictureCount(); ++i) pictures.push_back(ProjectDocument->Picture(i));
    }
    // A result picture's objects stand for objects of the results, a project's for the project's.
    for (TVectPicture16* p : pictures)
        if (p && p != own && p->ResultsPicture == results)
            if (TGraphObject16* o = p->FindObjectById(id)) return o;
    return nullptr;
}

TPrzewodZRzut::TPrzewodZRzut() { ObjectKind = okSupplyPipeView; }

TPrzewodZRzut::TPrzewodZRzut(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TPrzewod0(X1, Y1, X2, Y2)
{
    ObjectKind = okSupplyPipeView;
}

void TPrzewodZRzut::Load(TObjectStream16& s)
{
    TDzialka::Load(s);
    LinkedPipeId = ReadValue16<int32_t>(s);
    ObjectKind = okSupplyPipeView;
}

void TPrzewodZRzut::Store(TObjectStream16& s)
{
    // Refreshed from the partner because the link may have changed since loading: a partner with
    // id 42 gives 42, and a pipe whose id resolved to nothing stores -1.
    LinkedPipeId = LinkedObject ? LinkedObject->Id : -1;
    TDzialka::Store(s);
    WriteValue16<int32_t>(s, LinkedPipeId);
}

void TPrzewodZRzut::ResolveLinks()
{
    TDzialka::ResolveLinks();
    TVectPicture16* picture = GetPicture();
    // Set before the early return, so that unlinked pipes learn it too.
    IsResult = picture && picture->ResultsPicture;
    if (LinkedPipeId == -1) return;
    TGraphObject16* pipe = FindProjectObjectById(picture, LinkedPipeId);
    TKindSet16 kinds;
    // The call is virtual: a return pipe runs this same method but accepts only okReturnPipe.
    GetLinkableKinds(kinds);
    if (pipe && pipe != this && kinds.test(pipe->ObjectKind)) SetLinkedObject(pipe);
}

void TPrzewodZRzut::GetLinkableKinds(TKindSet16& kinds)
{
    kinds.reset();
    kinds.set(okSupplyPipe);
}

void TPrzewodZRzut::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    // A derived class passes in its own new object, so one is made here only when none exists yet.
    // The constructor wants end points: X 100 with DX 50 gives 150.
    if (!copy) copy = new TPrzewodZRzut(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TLineObject::CopyTo(layers, refLayer, copy);
}

TPrzewodPRzut::TPrzewodPRzut() { ObjectKind = okReturnPipeView; }

TPrzewodPRzut::TPrzewodPRzut(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TPrzewodZRzut(X1, Y1, X2, Y2)
{
    ObjectKind = okReturnPipeView;
}

void TPrzewodPRzut::Load(TObjectStream16& s)
{
    TPrzewodZRzut::Load(s);
    // The inherited Load has just set okSupplyPipeView, so the kind must be set after it.
    ObjectKind = okReturnPipeView;
}

void TPrzewodPRzut::GetLinkableKinds(TKindSet16& kinds)
{
    kinds.reset();
    kinds.set(okReturnPipe);
}

void TPrzewodPRzut::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TPrzewodPRzut(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TPrzewodZRzut::CopyTo(layers, refLayer, copy);
}

bool TPrzewodZRzut::ConnectWithOthers()
{
    // Joining can move the ends, so the length is tested only afterwards. RemoveFromPicture frees
    // this object; nothing may touch a member after it.
    ConnectEnds();
    AttachNearbyFittings();
    if (IsTooShort()) {
        RemoveFromPicture();
        return false;
    }
    // The mode is on while ReconnectTouchingPipes calls this method for the neighbours, which
    // keeps them from starting a round of their own.
    if (!PipeReconnectMode) ReconnectTouchingPipes();
    return true;
}

void TPrzewodZRzut::GetDescription(std::string& text)
{
    if (LinkedObject)
        LinkedObject->GetDescription(text);
    else
        text = LoadResStr16(56129);
}

void TPrzewodZRzut::GetLabelTexts(std::string& number, std::string& type, std::string& flow)
{
    // A partner that is no TPrzewod gets the same placeholder texts as a missing one.
    if (auto* pipe = dynamic_cast<TPrzewod*>(LinkedObject)) {
        pipe->GetLabelTexts(number, type, flow);
        return;
    }
    number = LoadResStr16(56123);
    type = LoadResStr16(56126);
    flow.clear();
}

void TPrzewodZRzut::GetLabelText(std::string& text)
{
    if (LinkedObject) {
        LinkedObject->GetLabelText(text);
        return;
    }
    std::string number, type, flow;
    GetLabelTexts(number, type, flow);
    text = number + type;
}

void TPrzewodZRzut::AttachedSelected(TGraphObject16* obj)
{
    if (dynamic_cast<v16::TLabelObject*>(obj) && DrawState != dsSelected16) Select();
}

void TPrzewodZRzut::Draw(TCanvas& dc, TCanvas* target, double scale) { TLineObject::Draw(dc, target, scale); }

void TPrzewodPRzut::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    const int32_t ex = AddCoord16(X, DX), ey = AddCoord16(Y, DY);
    if (DrawState == dsDragged16)
        DrawLine16(dc, X, Y, ex, ey);
    else
        DrawLineSymbol16(dc, X, Y, ex, ey);
}
