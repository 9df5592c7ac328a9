/*
 * Registers the receiver and equipment classes with the 16-bit object stream, and the properties
 * of the stations, sized equipment and hot water tanks. It is one flat sequence of calls that
 * keeps no state of its own. The order matters for the two flat station property calls.
 */
#include "model/ReceiverUnits.h"

#include "model/FlatStation.h"
#include "model/Grzejnik.h"
#include "model/GrzPodl.h"
#include "model/GrzRzut.h"
#include "model/HotWaterTank.h"
#include "model/OdbInny.h"
#include "model/WFlatStation.h"
#include "model/Zmiesz.h"
#include "model/WGrzPodl.h"
#include "model/WGrzejnik.h"
#include "model/WOdbInny.h"

void RegisterReceiverClasses()
{
    // Every class is named by its concrete type, and a plain class and its W counterpart each have
    // their own line. A new class of this group that has to go through the stream needs a line
    // here too.
    RegisterStreamClass16(StreamClass16<TGrzejnik>());
    RegisterStreamClass16(StreamClass16<TGrzPodl>());
    RegisterStreamClass16(StreamClass16<TGrzPodlRzut>());
    RegisterStreamClass16(StreamClass16<TZmieszObject>());
    RegisterStreamClass16(StreamClass16<TLowLossHeaderObject>());
    RegisterStreamClass16(StreamClass16<THeatBufferObject>());
    RegisterStreamClass16(StreamClass16<TPumpModuleObject>());
    RegisterStreamClass16(StreamClass16<TWZmieszObject>());
    RegisterStreamClass16(StreamClass16<TWLowLossHeaderObject>());
    RegisterStreamClass16(StreamClass16<TWHeatBufferObject>());
    RegisterStreamClass16(StreamClass16<TWPumpModuleObject>());
    RegisterStreamClass16(StreamClass16<TWGrzejnik>());
    RegisterStreamClass16(StreamClass16<TWGrzPodl>());
    RegisterStreamClass16(StreamClass16<TWGrzPodlRzut>());
    RegisterStreamClass16(StreamClass16<TOdbInny>());
    RegisterStreamClass16(StreamClass16<TWOdbInny>());
    RegisterStreamClass16(StreamClass16<TFlatStation>());
    RegisterStreamClass16(StreamClass16<TWFlatStation>());
    // The result station first: its properties replace the station's of the same name.
    RegisterWFlatStationProperties();
    // Must stay after RegisterWFlatStationProperties, since the result station's properties have
    // to be in place before the station's own of the same name are registered.
    RegisterFlatStationProperties();
    RegisterWSizedEquipmentProperties();
    RegisterStreamClass16(StreamClass16<THotWaterTank>());
    RegisterStreamClass16(StreamClass16<TWHotWaterTank>());
    // The tank's properties follow the registration of both tank classes.
    RegisterHotWaterTankProperties();
    RegisterStreamClass16(StreamClass16<TGrzRzut>());
    RegisterStreamClass16(StreamClass16<TWGrzRzut>());
}
