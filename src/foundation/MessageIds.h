#pragma once
// Message ids that more than one unit shows, each under one name (the texts are in the
// string tables).

// "%s" is already attached elsewhere.
constexpr int MsgInUseElsewhere = 2633;
// The information cannot be saved to file "%S".
constexpr int MsgCannotSave = 2953;
// An index in %S is out of range.
constexpr int MsgIndexOutOfRange = 50500;
// The number entered is outside the field's range.
constexpr int MsgValueOutOfRange = 50522;
// An expression closes more brackets than it opens.
constexpr int MsgMoreClosing = 50543;
// The value entered is not a number.
constexpr int MsgNotANumber = 50544;
// A wrong combination of operators or signs.
constexpr int MsgBadSigns = 50545;
// An argument is missing.
constexpr int MsgNoArgument = 50546;
// A wrong operator.
constexpr int MsgBadOperator = 50547;
// Division by zero.
constexpr int MsgDivByZero = 50548;
// Progress: reading the catalog data.
constexpr int MsgReadingCatalogs = 50575;
// Progress: reading the project data.
constexpr int MsgReadingData = 50577;
// Progress: reading the calculation results.
constexpr int MsgReadingResults = 50581;
// The information cannot be written to file "%S" (read-only?).
constexpr int MsgCannotWrite = 50661;
// Delete the catalog item "%S"?.
constexpr int MsgAskDeleteItem = 53009;
// The catalog already has an item "%S": replace it?.
constexpr int MsgAskReplaceItem = 53011;
// A predefined item cannot be changed.
constexpr int MsgCannotEditPredefined = 53013;
// A predefined item cannot be deleted.
constexpr int MsgCannotDeletePredefined = 53014;
// The pipes catalog has no pipes "%S".
constexpr int MsgPipeUnknown = 54179;
// No pipe catalog symbol given yet.
constexpr int MsgPipeNotGiven = 54180;
// The pressure loss on the fitting %S is too high.
constexpr int MsgLossTooHigh = 60127;
