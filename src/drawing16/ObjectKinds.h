#pragma once
// Kind codes of the picture objects (TGraphObject16::ObjectKind), one name each. Each
// constructor sets its class's code; tools, searches and kind sets test it. The numbers are
// fixed: selection sets and older files use them.
#include <cstdint>

enum : uint8_t {
    // The drawing engine's own classes.
    okGraphObject16 = 0,
    okSelector16 = 1,
    okPoint = 2,
    okLine = 3,
    okFillRectangle = 4,
    okRectangle = 5,
    okEllipse16 = 6,
    okFillEllipse16 = 7,
    okArc16 = 8,
    okGroup16 = 9,
    okLabel16 = 10,
    okTextLabel16 = 11,
    okText16 = 12,
    okLevelMark16 = 14,
    okZeroLevelMark16 = 15,
    okDimension16 = 20,
    okWinPicture16 = 23,
    okFillTriangle16 = 25,
    okConnector16 = 66,

    // Installation objects.
    okAccessory = 51,
    okFitting = 52,
    okManifold = 53,
    okLastManifold = 54,  // manifolds are 53 and 54
    okValveSet = 55,
    okBottomValveSet = 56,
    okLastValveSet = 57,  // radiator valve sets are 55 to 57
    okSupplyPipe = 58,
    okReturnPipe = 59,
    okRadiator = 60,
    okOtherReceiver = 61,
    okHeatSource = 62,
    okRoomRect = 63,
    okRoomLabel = 64,
    okCeiling = 65,
    okRemoteConnection = 67,
    okFloorHeating = 68,
    okMixing = 69,
    okMixingZone = 70,
    okAdmixingZone = 71,
    okOnePipe = 72,
    okFlatStation = 73,
    okHotWaterTank = 74,
    okBypassV = 75,
    okBypassH = 76,
    okBypassZZ = 77,
    okManifoldGroup = 78,
    okLowLossHeader = 79,
    okHeatBuffer = 80,
    okPumpModule = 81,

    // Their floor-plan variants.
    okObjectLabel = 100,
    okRadiatorPlan = 101,
    okFloorHeatingPlan = 102,
    okPlanFitting = 103,
    okSupplyPipeView = 104,
    okReturnPipeView = 105,
    okPlanRoomLabel = 106,
    okOnePipeView = 107,
    okOnePipeLoop = 108,
};
