#pragma once
// The GM controllers, on CAN and on Class 2.
#include "live/LiveData_EcuBase.h"

class CLiveData_GM : public CLiveData_EcuBase
{
};
