// Reading and writing the project file (*.grd).
#include <climits>
#include <cstdio>
#include <functional>
#include <vector>

#include "catalog16/DaneKat0.h"
#include "catalog16/KatMat.h"
#include "controls/ApplProgress.h"
#include "drawing16/Config.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/FileRoutines.h"
#include "foundation/FileVersionScope16.h"
#include "foundation/HvFileStream.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "foundation/TextToValue.h"
#include "foundation/Utils16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/PrzewRzut.h"
#include "model/PullDownSBtnRes.h"
#include "platform/gui/Forms.h"
#include "foundation/MsgBox.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RtlConsts.h"
#include "tables/Katalog.h"
#include "tables/VarKat.h"

namespace {

constexpr int DaneFileMsgSaving = 50578;
constexpr uint32_t DaneFileMsgChangedOnDisk = 50790;
constexpr int DaneFileMsgPicturesRead = 50589;
constexpr int DaneFileMsgPalettesNotRead = 50587;
constexpr int DaneFileMsgParametersNotRead = 50588;
// The directory entry of the section after the tool palettes: the program's parameters.
constexpr int DaneFileParametersEntry = 5;
constexpr int DaneFileDirectorySize = 128;
constexpr int DaneFileDirectoryEntries = 9;
// Versions 3.00 and newer have the directory, the catalogs and the picture count; only 3.80
// the flat-station settings.
constexpr uint8_t DaneFileDirectoryVersion = 6;
constexpr uint8_t DaneFileLayeredMaterials = 9;
constexpr uint8_t DaneFileResistanceMaterials = 10;
// The least a picture record takes: an empty room list and a picture without layers.
constexpr int64_t DaneFileLeastPicture = 8 + 1 + 8 + 2 * 58 + 2 + 8;
constexpr int32_t DaneFileLimit = 128000;

int64_t DaneFilePos(TObjectStream16& s) { return s.GetPosition(); }

// The progress panel of one load or save: shown with its caption, and always given back the
// whole range and hidden at the end, also when the load or save fails.
class TDaneFileProgress {
public:
    explicit TDaneFileProgress(int captionId)
    {
        if (GaugePanel16) GaugePanel16->Start(LoadResStr16(captionId));
    }
    ~TDaneFileProgress()
    {
        ProgressMin = 0;
        ProgressMax = 100;
        if (GaugePanel16) GaugePanel16->Stop();
    }
    TDaneFileProgress(const TDaneFileProgress&) = delete;
    TDaneFileProgress& operator=(const TDaneFileProgress&) = delete;

    TWaitCursor Wait;

    // Picture i (from 0) of n reports within its share of 10 to 90 percent.
    static void Picture(int i, int n)
    {
        ProgressMin = 10 + RoundRealToInt(80.0 * i / n);
        ProgressMax = 10 + RoundRealToInt(80.0 * (i + 1) / n);
        if (GaugePanel16) GaugePanel16->SetProgress(ProgressMin);
    }
};

}  // namespace

TDane::TDane(TLoadFromFile, const std::string& fileName, bool reportErrors) : FFileName(fileName)
{
    ProjectDocument = this;
    CurrentPicture = nullptr;
    TableUpdates = true;
    ClearEquipmentData();
    LastInsertedKind = 255;
    try {
        TDaneFileProgress progress(MsgReadingData);
        ReadProject();
    } catch (const Exception& e) {
        FreePictures();
        Initialise();
        if (reportErrors) ShowErrorCaption(MsgReadingData, FileMessage(fileName, e.Message));
    }
}

void TDane::ReadProject()
{
    // The file is read in one piece: its records are many small values.
    TObjectStream16 s;
    ReadSignedFile16(MsgReadingData, ProjectFileTable16, FFileName, s);
    const uint8_t version = ProjectFileTable16.VersionIndex;
    // Result objects a picture holds read in the results form of the file's version, whatever
    // results file was read before.
    TFileVersionIndexScope16 resultsVersion(ResultsFileTable16, ResultsVersionOfProject16(version));
    const bool withDirectory = version <= DaneFileDirectoryVersion;
    // The sections are read in order; the directory tells where a section should have ended.
    int32_t directory[DaneFileDirectorySize / 4] = {};
    if (withDirectory) s.ReadBuffer(directory, sizeof directory);
    General = std::make_unique<TDOgol>();
    General->Load(s);
    TDM_DatFlatStation& flat = EquipmentData().FlatStations;
    flat.ResetProject();
    if (version == 0) flat.LoadSettings(s);
    FloorConstructions = std::make_unique<TKatalog>(10, 0, nullptr);
    // The user's own materials the constructions use; the program's catalogs take them over
    // once the whole file has been read.
    TKatalog layered(10, DaneFileLayeredMaterials, nullptr);
    TKatalog resistance(10, DaneFileResistanceMaterials, nullptr);
    if (withDirectory) {
        FloorConstructions->Load(s);
        for (TKatalog* materials : {&layered, &resistance}) {
            materials->Load(s);
            for (int32_t i = 0; i < materials->GetCount(); ++i)
                if (!dynamic_cast<TMatItem*>(materials->Item(i))) s.RaiseCorrupt();
        }
        CreateDefaultVariableCatalogs();
        TemperatureVars->Load(s);
        SizeVars->Load(s);
        GlobalVars->Load(s);
    } else {
        CreateDefaultVariableCatalogs();
    }
    for (int32_t& mask : LabelMasks) mask = ReadValue16<int32_t>(s);

    FreePictures();
    bool picturesFailed = false;
    std::string failure;
    if (withDirectory) {
        const int16_t count = ReadValue16<int16_t>(s);
        if (count < 0 || count > s.Remaining() / DaneFileLeastPicture) s.RaiseCorrupt();
        Pictures.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            TDaneFileProgress::Picture(i, count);
            try {
                Pictures.push_back(THvVectPicture::Load(nullptr, s));
            } catch (const Exception& e) {
                picturesFailed = true;
                failure = e.Message;
                break;
            }
        }
    } else {
        CreateDefaultPictures();
        FreePicture(Pictures.front().get());
        auto first = THvVectPicture::Load(nullptr, s);
        first->NameStr = "RR 1";
        THvVectPicture* riser = first.get();
        Pictures.insert(Pictures.begin(), std::move(first));
        CopyLayerSet(riser);
    }
    for (auto& p : Pictures) {
        p->SetXLimit(DaneFileLimit);
        p->SetYLimit(DaneFileLimit);
    }
    CurrentPicture = Pictures.empty() ? nullptr : Pictures.front().get();
    ToolBar = std::make_unique<TToolBarSelections>();

    Palettes = std::make_unique<TPullDownSBtnRes>();
    // What the file ends before, or could not give, is lost to this load: it is told, and the
    // project counts as changed, so that nobody saves it over the file unawares.
    std::string lost;
    if (picturesFailed) {
        Config().SetDefaults();
        lost = failure + "\r\n" + FormatMessage16(DaneFileMsgPicturesRead, {static_cast<int>(Pictures.size())});
    } else if (Palettes->Load(s, version)) {
        try {
            Config().ReadLayout(s);
        } catch (const Exception& e) {
            Config().SetDefaults();
            lost = e.Message + "\r\n" + LoadResStr16(DaneFileMsgParametersNotRead);
        }
    } else {
        Config().SetDefaults();
        // A palette list the file ends inside; one that is merely unreadable is replaced quietly.
        if (withDirectory && directory[DaneFileParametersEntry] > s.GetSize())
            lost = Palettes->ReadFailure + "\r\n" + LoadResStr16(DaneFileMsgPalettesNotRead);
    }
    if (!lost.empty()) ShowErrorCaption(MsgReadingData, FileMessage(FFileName, lost));

    if (TDaneKat0* materials = MaterialsData()) materials->MergeProjectMaterials(layered, resistance);

    Untitled = false;
    std::vector<TVectPicture16*> read;
    for (auto& p : Pictures) read.push_back(p.get());
    const TLinkedObjectsSource links(std::move(read));
    for (auto& p : Pictures) {
        BindPicture(*p);
        p->AfterLoad();
        THvVectPicture* picture = p.get();
        picture->ForEachLayer([&](TLayer16& layer) {
            for (int32_t i = 0; i < layer.Count(); ++i) PictureObjectChanged(picture, layer.At(i), true);
        });
    }
    LastInsertedKind = 255;
    CoolingMode = false;
    EnsureOutdoorTemperature();
    ClearModified();
    Modified = !lost.empty();
    DiskFile = TFileIdentity::Of(FFileName);
}

void TDane::WriteProject(const std::string& fileName)
{
    SetFileVersionIndex16(ProjectFileTable16, 0);
    // Records whose form depends on the file version are written in the project's newest form,
    // whatever file was read last.
    CurrentFileVersionTable16 = &ProjectFileTable16;
    // Written in memory at the positions the file will have, then into the file in one piece.
    TObjectStream16 s;
    const std::string signature = ProjectFileTable16.Signatures[0];
    s.WriteBuffer(signature.data(), static_cast<int32_t>(signature.size()));
    NextObjectId = 0;
    const int64_t directoryPos = DaneFilePos(s);
    const uint8_t placeholder[DaneFileDirectorySize] = {};
    s.WriteBuffer(placeholder, sizeof placeholder);
    int32_t directory[DaneFileDirectoryEntries] = {};
    directory[0] = static_cast<int32_t>(DaneFilePos(s));
    General->Store(s);
    EquipmentData().FlatStations.StoreSettings(s);
    directory[1] = static_cast<int32_t>(DaneFilePos(s));
    // Storing the constructions' layers marks the materials they use.
    if (TDaneKat0* materials = MaterialsData()) materials->ClearUsedMarks();
    FloorConstructions->Store(s);
    const TUsedMaterialsPositions used = StoreUsedMaterials(s);
    directory[2] = used.Layered;
    directory[3] = used.Resistance;
    directory[6] = static_cast<int32_t>(DaneFilePos(s));
    TemperatureVars->Store(s);
    directory[7] = static_cast<int32_t>(DaneFilePos(s));
    SizeVars->Store(s);
    directory[8] = static_cast<int32_t>(DaneFilePos(s));
    GlobalVars->Store(s);
    for (int32_t mask : LabelMasks) WriteValue16<int32_t>(s, mask);
    // Objects link to objects of other pictures by id (a plan-view pipe to its pipe in the riser
    // diagram): every picture is numbered before the first is written.
    NextObjectId = 0;
    for (auto& p : Pictures) p->NumberObjects();
    NextObjectId = 0;
    WriteValue16<int16_t>(s, static_cast<int16_t>(Pictures.size()));
    for (size_t i = 0; i < Pictures.size(); ++i) {
        TDaneFileProgress::Picture(static_cast<int>(i), static_cast<int>(Pictures.size()));
        Pictures[i]->Store(s);
    }
    directory[4] = static_cast<int32_t>(DaneFilePos(s));
    Palettes->Store(s);
    directory[5] = static_cast<int32_t>(DaneFilePos(s));
    Config().WriteLayout(s);
    s.SetPosition(directoryPos);
    s.WriteBuffer(directory, sizeof directory);
    std::vector<uint8_t> body(static_cast<size_t>(s.GetSize() - directoryPos));
    s.SetPosition(directoryPos);
    s.ReadBuffer(body.data(), static_cast<int32_t>(body.size()));
    THvFileStream file(DaneFileMsgSaving, fmCreate, ProjectFileTable16, fileName);
    if (file.GetPosition() != directoryPos) file.RaiseCorrupt();
    file.WriteBuffer(body.data(), static_cast<int32_t>(body.size()));
}

bool TDane::ReplaceReported(const std::string& target, int captionId, TReplaceOptions options,
                            const std::function<void(const std::string&)>& write)
{
    TDaneFileProgress progress(captionId);
    return ReplaceFile16(target, captionId, write, std::move(options));
}

bool TDane::ChangedByOthers(const std::string& target)
{
    SaveAsWanted = false;
    if (DiskFile.FileName != target || DiskFile.Size < 0 || DiskFile.SameAsOnDisk()) return false;
    // The safe answer comes first: a silent run and a closed box never write over the other work.
    const int answer = ShowMessageById(MessageTitles[mtWarning], DaneFileMsgChangedOnDisk, mbsYesNoClose | mbiWarning,
                                       {target});
    if (answer == mbrNo) return false;
    SaveAsWanted = answer == mbrYes;
    return true;
}

// The old project file stays until the complete new one replaces it in one step; nothing counts
// as saved, no part's changed mark included, before that.
bool TDane::SaveProject()
{
    const std::string target = FFileName;
    if (ChangedByOthers(target)) return false;
    const TReplaceOptions options = Config().BackupData ? BackupOptions(target) : TReplaceOptions{};
    if (!ReplaceReported(target, DaneFileMsgSaving, options, [this](const std::string& t) { WriteProject(t); }))
        return false;
    Untitled = false;
    ClearModified();
    DiskFile = TFileIdentity::Of(target);
    // What an interrupted save of this project left beside it goes now.
    RemoveStaleTemporaries(target, [](const std::string& head) { return head.empty() || head.rfind("G_HV-", 0) == 0; });
    return true;
}
