#pragma once
// The drawing data module's record of a picture placed on a drawing, as its properties window
// shows and edits it, and the raster paint modes' look-up.
class TCustomLookUp;
class TJwDBRecord;

// "R_PictureProp", made the first time it is asked for and owned by the drawing data module
// (nullptr while there is none).
TJwDBRecord* PicturePropRecord();
// "LUp_RipPaintMode": 0 default, 1 standard (fast), 2 bold, 3 smoothed.
TCustomLookUp* RipPaintModeLookUp();
