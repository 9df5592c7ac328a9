#pragma once
// The catalog module of water sources: the sources and their series, the blocks that draw them
// on riser diagrams and plans, and for each source type the blocks drawn when a source names
// none of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog/DMCatCustomWithPic.h"

class TCatBlockItem;
class TCatWaterSourSeriesItem;
class TDBTabData;
class TDiagramPlanAnCrossBlocks;
class TFileVerInfo;
class TJwDBRecord;
class TLookUp;

class TDM_CatWaterSources : public TDM_CatCustomWithBloAndPic {
public:
    explicit TDM_CatWaterSources(TComponent* AOwner);
    ~TDM_CatWaterSources() override;
    TFileVerInfo* GetFileVerInfo() override;
    // After the blocks are read, each source type gets the blocks named after it.
    void LoadCatalogs(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures) override;
    void LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures) override;

    // The block of the blocks catalog with the symbol (case ignored); nil for none or a blank one.
    TCatBlockItem* FindBlock(const std::string& Symbol) const;
    // The blocks attached to the type row of the id; nil without the row or its blocks.
    TDiagramPlanAnCrossBlocks* TypeBlocks(int32_t Id) const;
    // Attaches to every type row the blocks of the blocks catalog named after the type.
    void AttachTypeBlocks();
    // The series linked to the item record; none otherwise.
    TCatWaterSourSeriesItem* CurrentSeries() const;

    TLookUp* LUp_Types = nullptr;
    // The series' entries and the item an entry stands for.
    TJwDBRecord* R_SeriesCatItem = nullptr;
    TJwDBRecord* R_Series = nullptr;
    TDBTabData* TD_Series = nullptr;

private:
    void CreateSeriesTable();

    std::unique_ptr<TFileVerInfo> FFileVerInfo;
    std::vector<std::unique_ptr<TDiagramPlanAnCrossBlocks>> FTypeBlocks;
};

// The program's water-sources module while one lives; the sources' block look-ups search it.
extern TDM_CatWaterSources* DM_CatWaterSources;
