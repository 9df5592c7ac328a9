#include "foundation/TestSeam.h"

TTestSeam& TestSeam()
{
    static TTestSeam seam;
    return seam;
}
