#pragma once
// A controller of a family that differs from its kin only by its ECU type code.
#include <type_traits>

template <class Family, int Code>
class CEcuUnit final : public Family
{
public:
    int GetEcuType() const override { return Code; }
};
