#pragma once
// Pipes of the plan views: light sections linked to one supply or return pipe of the installation
// drawing. They show that pipe's texts and take no part in the calculation.
#include <cstdint>

#include <string>
#include <vector>

#include "model/Przewod0.h"

class TPrzewodZRzut : public TPrzewod0 {
public:
    static constexpr uint16_t ClassCode = 825;
    TPrzewodZRzut();
    TPrzewodZRzut(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }

    // The section record, then the linked pipe's id.
    void Load(TObjectStream16& s) override;
    // Takes the id from the partner (-1 without one) and keeps it.
    void Store(TObjectStream16& s) override;
    // Nodes, then the partner: looked up by id among the project's pictures; an id that names
    // nothing, or an object this pipe cannot link to, leaves the link empty.
    void ResolveLinks() override;
    void GetLinkableKinds(TKindSet16& kinds) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // Joins pipes at its ends; a pipe shorter than 5 both ways is freed (even in a calculation)
    // and false answered.
    bool ConnectWithOthers() override;
    // The linked pipe's description; "unlinked" without one.
    void GetDescription(std::string& text) override;
    // The linked pipe's label texts; "unlinked pipe" without one.
    void GetLabelTexts(std::string& number, std::string& type, std::string& flow);
    void GetLabelLines(std::string& sizeLine, std::string& valuesLine, std::string& designation) override
    {
        GetLabelTexts(designation, sizeLine, valuesLine);
    }
    void GetLabelText(std::string& text) override;
    void AttachedSelected(TGraphObject16* obj) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;

    int32_t LinkedPipeId = -1;
};

class TPrzewodPRzut : public TPrzewodZRzut {
public:
    static constexpr uint16_t ClassCode = 826;
    TPrzewodPRzut();
    TPrzewodPRzut(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void GetLinkableKinds(TKindSet16& kinds) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // Dashed, solid while dragged.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
};

// The object of that id for a plan symbol or label of the given picture, or nil: that picture
// first, then the pictures of the file being read (a project's, or a results file's for its result
// pictures), else the open project's pictures (never for a result picture).
TGraphObject16* FindProjectObjectById(TVectPicture16* own, int32_t id);

// Names the pictures of a project or results file while they resolve their links: their plan
// symbols and labels stand for objects of the file's installation picture.
class TLinkedObjectsSource {
public:
    explicit TLinkedObjectsSource(std::vector<TVectPicture16*> pictures);
    ~TLinkedObjectsSource();
    TLinkedObjectsSource(const TLinkedObjectsSource&) = delete;
    TLinkedObjectsSource& operator=(const TLinkedObjectsSource&) = delete;

private:
    std::vector<TVectPicture16*> FPictures;
    TLinkedObjectsSource* FSaved;
    friend TGraphObject16* FindProjectObjectById(TVectPicture16* own, int32_t id);
};
