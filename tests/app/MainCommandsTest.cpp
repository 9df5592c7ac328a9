// Menu commands of the main window that work on the project's and the results' pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MainCommands.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "platform/gui/Graphics.h"

namespace {

std::unique_ptr<TVectPicture16> PictureWithLayers(const std::vector<std::string>& names)
{
    auto p = std::make_unique<TVectPicture16>(nullptr);
    p->SetUpdating(true);
    for (const std::string& n : names) {
        auto layer = std::make_unique<TLayer16>(nullptr);
        layer->NameStr = n;
        p->AddLayer(std::move(layer));
    }
    p->SetUpdating(false);
    return p;
}

std::vector<std::string> Names(const TVectPicture16& p)
{
    std::vector<std::string> n;
    for (int32_t i = 0; i < p.LayerCount(); ++i) n.push_back(p.GetLayer(i)->NameStr);
    return n;
}

TEST(ResultLayers, ARenamedLayerIsRenamedInTheOtherPictures)
{
    auto source = PictureWithLayers({"0", "A", "B"});
    auto otherResult = PictureWithLayers({"0", "A", "B"});
    auto project = PictureWithLayers({"B", "0", "A", "C"});
    source->SaveLayerNames();
    // What the layers dialog does to the results picture.
    source->FindLayer("A")->NameStr = "Pipes";
    source->FindLayer("Pipes")->SetPenColor(clRed);
    source->FindLayer("B")->SetPenColor(clBlue);

    SpreadResultLayers(*source, {otherResult.get()}, {project.get()});
    EXPECT_EQ(Names(*otherResult), (std::vector<std::string>{"0", "Pipes", "B"}));
    EXPECT_EQ(otherResult->FindLayer("Pipes")->GetPenColor(), clRed);
    EXPECT_EQ(otherResult->FindLayer("B")->GetPenColor(), clBlue);
    // The project picture takes the new name, the settings and the results picture's order; its
    // own layer stays.
    EXPECT_EQ(Names(*project), (std::vector<std::string>{"0", "Pipes", "B", "C"}));
    EXPECT_EQ(project->FindLayer("Pipes")->GetPenColor(), clRed);
    for (int32_t i = 0; i < source->LayerCount(); ++i) EXPECT_EQ(source->GetLayer(i)->SavedName, "") << i;

    // Spread again without a rename: a layer named like an old name elsewhere is not renamed.
    auto later = PictureWithLayers({"0", "A"});
    source->SaveLayerNames();
    SpreadResultLayers(*source, {later.get()}, {});
    EXPECT_EQ(Names(*later), (std::vector<std::string>{"0", "A"}));
}

}  // namespace
