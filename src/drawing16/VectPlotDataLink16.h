#pragma once
// What an older-engine picture asks of the plot data that lists it: to be let go when it goes.
// The plot data live in the printing layer above and implement this.
class TVectPicture16;

class TVectPlotDataLink16 {
public:
    virtual void RemovePicture(TVectPicture16* Picture) = 0;

protected:
    ~TVectPlotDataLink16() = default;
};
