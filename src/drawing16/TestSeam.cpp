#include "drawing16/TestSeam.h"

TTestSeam& TestSeam()
{
    static TTestSeam seam;
    return seam;
}
