#pragma once
// The results of the last calculation as the program reads them back. So far the settings of
// regulating fittings the network hands over and the look-up of an object on the first results
// picture; the reading of the results file completes the class.
#include <cstdint>
#include <vector>

class TDKDzt0;
class TGraphObject16;
class THvVectPicture;
class TPrzewod;

class TWyniki {
public:
    struct TSettingEntry {
        const TDKDzt0* Item;
        const TPrzewod* Pipe;
        bool operator==(const TSettingEntry&) const = default;
    };
    // The setting of a regulating item (kinds 31 to 33, 181 to 183, 188) on the pipe.
    void AddSettingItem(const TDKDzt0* item, const TPrzewod* pipe) { Settings.push_back({item, pipe}); }
    // The first object of the first results picture with that object number, looked for layer by
    // layer: heat sources, radiators, floor heating, other receivers, one-pipe installations,
    // supply, return and one-pipe pipes, rooms, fittings. None without a picture.
    TGraphObject16* FindObjectById(int32_t number) const;

    std::vector<TSettingEntry> Settings;
    // The first results picture (not owned here); none when the file held no picture.
    THvVectPicture* Picture = nullptr;
};
