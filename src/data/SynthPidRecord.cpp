#include "data/SynthPidRecord.h"

#include <algorithm>

namespace {

const CSynthPidRecord* AsSynth(const CPidRecord* record)
{
    return dynamic_cast<const CSynthPidRecord*>(record);
}

} // namespace

void CSynthPidRecord::Reset()
{
    CPidRecord::Reset();
    m_expression.clear();
    m_variables.clear();
}

void CSynthPidRecord::SetSupported(bool) {}

void CSynthPidRecord::ClearSupported() {}

bool CSynthPidRecord::IsSupported() const
{
    VisitPath path;
    return SupportedAlong(path);
}

void CSynthPidRecord::AddVariable(const CSynthVariable& variable)
{
    const bool known = std::any_of(m_variables.begin(), m_variables.end(),
                                   [&](const CSynthVariable& v) { return v.GetVariable() == variable.GetVariable(); });
    if (!known)
        m_variables.push_back(variable);
}

bool CSynthPidRecord::AreDependenciesResolved() const
{
    VisitPath path;
    return ResolvesAlong(path);
}

int CSynthPidRecord::CountBaseDependencies() const
{
    VisitPath path;
    return CountAlong(path);
}

// Adds this record to the path of records being visited; false when it is already on it,
// that is, when the dependencies loop back to it.
bool CSynthPidRecord::Enter(VisitPath& path) const
{
    if (std::find(path.begin(), path.end(), this) != path.end())
        return false;
    path.push_back(this);
    return true;
}

bool CSynthPidRecord::ResolvesAlong(VisitPath& path) const
{
    if (m_variables.empty() || !Enter(path))
        return false;
    bool resolved = true;
    for (const CSynthVariable& variable : m_variables) {
        const CPidRecord* dependency = variable.GetDependency();
        const CSynthPidRecord* synth = AsSynth(dependency);
        if (!dependency || (synth && !synth->ResolvesAlong(path))) {
            resolved = false;
            break;
        }
    }
    path.pop_back();
    return resolved;
}

bool CSynthPidRecord::SupportedAlong(VisitPath& path) const
{
    if (!Enter(path))
        return false;
    bool supported = true;
    for (const CSynthVariable& variable : m_variables) {
        const CPidRecord* dependency = variable.GetDependency();
        const CSynthPidRecord* synth = AsSynth(dependency);
        if (!dependency || !(synth ? synth->SupportedAlong(path) : dependency->IsSupported())) {
            supported = false;
            break;
        }
    }
    path.pop_back();
    return supported;
}

int CSynthPidRecord::CountAlong(VisitPath& path) const
{
    if (!Enter(path))
        return 0;
    int count = 0;
    for (const CSynthVariable& variable : m_variables) {
        const CPidRecord* dependency = variable.GetDependency();
        if (!dependency)
            continue;
        const CSynthPidRecord* synth = AsSynth(dependency);
        count += synth ? synth->CountAlong(path) : 1;
    }
    path.pop_back();
    return count;
}

void CSynthPidRecord::SetVariableDependency(size_t index, CPidRecord* dependency)
{
    if (index < m_variables.size())
        m_variables[index].SetDependency(dependency);
}
