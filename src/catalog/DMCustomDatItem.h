#pragma once
// The base of the program's data modules: virtual hooks in a fixed order that the catalog and
// standards modules fill. To read a placeholder is to read one 32-bit integer and ignore it; to
// write one is to write 0.
#include <cstdint>

#include "platform/rtl/Classes.h"

class TObjectStream;

class TDM_CustomDatItem : public TComponent {
public:
    explicit TDM_CustomDatItem(TComponent* AOwner) : TComponent(AOwner) {}

    virtual void LoadFromStream(TObjectStream& S);
    virtual void ReadHook1(TObjectStream& S);
    virtual void StoreToStream(TObjectStream& S);
    virtual void StoreToStream2(TObjectStream& S);
    virtual void Hook1() {}
    virtual void ReadHook2(TObjectStream& S);
    virtual void WriteHook1(TObjectStream& S);
    virtual void ReadHook3(TObjectStream& S);
    virtual void WriteHook2(TObjectStream& S);
    virtual void Hook2() {}
    virtual void SaveSettings() {}
    virtual void ReadHook4(TObjectStream& S);
    virtual void WriteHook3(TObjectStream& S);
    virtual void ReleaseItems(bool) {}
    virtual void ReleaseItemUsers() {}
    virtual void Hook3() {}
    virtual void Hook4(int32_t) {}
    virtual void Hook5(int32_t) {}
    virtual void CheckGlobalData() {}
    virtual bool QueryHook() { return true; }
    virtual bool CheckItemsRoots(int32_t);
    virtual bool CheckItemsData(int32_t) { return true; }
    virtual bool CheckItemsOwners() { return true; }
    virtual bool CheckItemsCalc() { return true; }
    virtual void ComputeItems() {}
    virtual void ChangeItems() {}
    virtual void RecalcItems() {}
    virtual bool UpdateItems() { return true; }
    virtual void ResetItems() {}
    virtual void CheckCurrentItem() {}
    virtual void CheckCurrentItemCalc() {}
    virtual void CalcCurrentItem() {}
    virtual void Hook6() {}
    virtual void Hook7() {}

    // A change handler any field may use.
    void OnChangeCheckGlobalData() { CheckGlobalData(); }
};
