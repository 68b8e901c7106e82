// The one family object of every controller kind.
#include "live/LiveData_DCX.h"
#include "live/LiveData_Ford_CAN.h"
#include "live/LiveData_Ford_QBIC.h"
#include "live/LiveData_GM_CAN_E38.h"
#include "live/LiveData_GM_CAN_E40.h"
#include "live/LiveData_GM_CAN_E60.h"
#include "live/LiveData_GM_Class2.h"
#include "live/LiveData_LD2.h"
#include "util/EventLog.h"

namespace {

// Holds one object of each family class. All of them are constructed together on the first ByType
// call and live until the process ends.
struct EcuFamilies
{
    CLiveData_GM_CAN_E40 e40;
    CLiveData_GM_CAN_E60 e60;
    CLiveData_GM_CAN_E38 e38;
    CLiveData_GM_Class2_P01 p01;
    CLiveData_GM_Gas_LD2 gmGasLd2;
    CLiveData_GM_Diesel_LD2 gmDieselLd2;
    CLiveData_DCX_CAN dcxCan;
    CLiveData_DCX_Cummins cummins;
    CLiveData_DCX_Cummins_CAN cumminsCan;
    CLiveData_DCX_Gas_LD2 dcxGasLd2;
    CLiveData_DCX_Diesel_LD2 dcxDieselLd2;
    CLiveData_Ford_CAN_Auto_Gas fordCanAutoGas;
    CLiveData_Ford_CAN_Auto_Diesel fordCanAutoDiesel;
    CLiveData_Ford_CAN_Truck_Gas fordCanTruckGas;
    CLiveData_Ford_CAN_Truck_Diesel fordCanTruckDiesel;
    CLiveData_Ford_Gas_LD2 fordGasLd2;
    CLiveData_Ford_Diesel_LD2 fordDieselLd2;
    CLiveData_Ford_QBIC_Auto_Gas qbicAutoGas;
    CLiveData_Ford_QBIC_Auto_Diesel qbicAutoDiesel;
    CLiveData_Ford_QBIC_Truck_Gas qbicTruckGas;
    CLiveData_Ford_QBIC_Truck_Diesel qbicTruckDiesel;

    // Indexed by the ECU type code; 21 is served by the object of 10.
    CLiveData_EcuBase* const byType[CLiveData_EcuBase::kHighestEcuType + 1] = {
        &e40,
        &e60,
        &e38,
        &p01,
        &gmGasLd2,
        &gmDieselLd2,
        &dcxCan,
        &cummins,
        &cumminsCan,
        &dcxGasLd2,
        &dcxDieselLd2,
        &fordCanAutoGas,
        &fordCanAutoDiesel,
        &fordCanTruckGas,
        &fordCanTruckDiesel,
        &fordGasLd2,
        &fordDieselLd2,
        &qbicAutoGas,
        &qbicAutoDiesel,
        &qbicTruckGas,
        &qbicTruckDiesel,
        &dcxDieselLd2,
    };
};

} // namespace

// Types 10 and 21 resolve to the same object, so they also share its m_useBus.
CLiveData_EcuBase& CLiveData_EcuBase::ByType(int ecuType)
{
    // A function-local static, constructed once on the first call.
    static EcuFamilies families;
    // Checked before indexing, since the array has exactly 22 entries.
    if (ecuType < 0 || ecuType > kHighestEcuType)
        ThrowFormatted("%s\n   %s, line %d of %s", "Missing unit type.", "CLiveData_EcuBase::ByType", __LINE__,
                       __FILE__);
    return *families.byType[ecuType];
}
