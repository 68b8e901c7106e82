#pragma once
// A calculated parameter: its value derives from other parameters through an expression, and
// it is supported when every parameter it depends on is. Dependencies come from the parameter
// database and may form loops; a loop never resolves and never counts as supported.
#include "data/PidRecord.h"
#include "data/SynthVariable.h"

#include <string>
#include <vector>

class CSynthPidRecord : public CPidRecord
{
public:
    void Reset() override;
    // Support follows the dependencies; it is never set on the record itself.
    void SetSupported(bool supported) override;
    void ClearSupported() override;
    bool IsSupported() const override;

    const std::string& GetExpression() const { return m_expression; }
    void SetExpression(const std::string& expression) { m_expression = expression; }
    const std::vector<CSynthVariable>& GetVariables() const { return m_variables; }
    // Appends a copy unless a variable of the same name (with case) is already there.
    void AddVariable(const CSynthVariable& variable);
    // Binds the variable at that position to the record it stands for.
    void SetVariableDependency(size_t index, CPidRecord* dependency);
    // At least one variable, and every variable's dependency found, through calculated ones too.
    bool AreDependenciesResolved() const;
    // How many plain (not calculated) parameters the value derives from, counted through the
    // calculated ones.
    int CountBaseDependencies() const;

private:
    using VisitPath = std::vector<const CSynthPidRecord*>;

    bool ResolvesAlong(VisitPath& path) const;
    bool SupportedAlong(VisitPath& path) const;
    int CountAlong(VisitPath& path) const;
    bool Enter(VisitPath& path) const;

    std::string m_expression;
    std::vector<CSynthVariable> m_variables;
};
