#pragma once
// The engine's screen cursors (the fixed ones of moving, selecting and cropping, the tool cursor
// chosen by id, the tool cursors built from a glyph) and the picture file dialogs.
#include <cstdint>
#include <string>

class TBitmap;
class TCustomAction;
class TStrings;

// Cursor slots of the engine.
enum : int { crDrawMove = 3, crDrawMovePlus = 4, crDrawSelector = 5, crDrawSelect = 6, crDrawCrop = 7,
             crDrawZoomWindow = 10, crDrawTool = 15, crDrawToolPicture = 16, crDrawTool2 = 17 };

// Loads slots 3 to 7 and 10 (the threaded variants while the cross-hair has threads).
void LoadToolCursors();
// Ids 8 to 14 load their cursor into slot 15 unless the id is the one selected last; answers it.
int16_t SelectToolCursor(int16_t Id);
// Slot 15 and 17 get the cursor built from the glyph; the next SelectToolCursor loads again.
void SetToolCursor(const TBitmap& Glyph, uint32_t Masks, uint8_t Option);
// The tool cursors of SetToolCursor built from a tool button's glyph or an action's image, and
// slot 16, which always keeps the cursor of that picture. False (nothing changed) for an empty
// picture or an action without an image.
bool SetToolCursorFromBitmap(const TBitmap& Bitmap, uint32_t Masks, int Option);
bool SetToolCursorFromAction(const TCustomAction& Action, uint32_t Masks, int Option);
// The cursor file name of a tool cursor id (empty when it has none).
std::string ToolCursorName(int16_t Id);
// How many cursor files the routines above loaded.
extern int32_t ToolCursorLoads;

// Each takes the file name in and out (its folder is where the dialog starts) and answers
// whether the user chose a file.
bool SelectPictureOpenFile(std::string& FileName);
bool SelectPictureOpenFiles(std::string& FileName, TStrings& Files);
bool SelectDXFDWGSaveFile(std::string& FileName);
bool SelectMetafileSaveFile(std::string& FileName);
bool SelectPictureSaveFile(std::string& FileName, const std::string& Ext);
// The filters of the dialogs above.
std::string PictureOpenFilter();
std::string PictureSaveFilter(const std::string& Ext);
