#pragma once
// A request to the tuner in its XML form: a root "ravl_rpc" with the sequence number "seq",
// holding one or more "ravl_rpc_query" elements, each with its "query" name and arguments as
// attributes (texts, decimal integers, or byte strings of two upper-case hex digits per byte).
// The request becomes a CToolCommand whose reply must echo the sequence number.
#include "xml/XmlDom.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CToolCommand;

// The most bytes one byte attribute holds.
const size_t kRpcByteLimit = 65536;

class CRpcCommand : public CXmlDom
{
public:
    CRpcCommand();

    // The root and the current query point into the document: a copy would point into another.
    CRpcCommand(const CRpcCommand&) = delete;
    CRpcCommand& operator=(const CRpcCommand&) = delete;

    // An empty request with a new sequence number; the numbers of one request object always
    // grow, also when two resets fall into the same millisecond.
    void Reset();
    // A new query, appended to the root and made current.
    void AddQuery(const std::string& name);
    void ParamString(const std::string& name, const std::string& text);
    void ParamInt(const std::string& name, int value);

    // Byte attributes: BeginBytes names one, the Append calls collect its bytes (most
    // significant first), End sets it on the current query.
    void BeginBytes(const std::string& name);
    void AppendByte(uint8_t byte);
    void AppendWord(uint16_t word);
    void AppendDWord(uint32_t dword);
    void End();
    // Pads the bytes with zeros up to n first.
    void End(size_t n);

    // The whole request as compact text, with its sequence number.
    std::unique_ptr<CToolCommand> ToToolCommand() const;
    uint32_t GetSequence() const { return m_sequence; }

private:
    void StartDocument(uint32_t sequence);
    TiXmlElement* CurrentQuery(const char* function);

    std::vector<uint8_t> m_bytes;
    std::string m_byteName;
    TiXmlElement* m_root = nullptr;
    TiXmlElement* m_query = nullptr;
    uint32_t m_sequence = 0;
};
