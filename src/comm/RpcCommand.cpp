#include "comm/RpcCommand.h"

#include "comm/ToolCommand.h"
#include "util/EventLog.h"
#include "util/TickCount.h"

CRpcCommand::CRpcCommand()
{
    StartDocument(GetTickCount());
}

void CRpcCommand::StartDocument(uint32_t sequence)
{
    Clear();
    m_bytes.clear();
    m_byteName.clear();
    m_query = nullptr;
    m_sequence = sequence;
    m_root = LinkEndChild(new TiXmlElement("ravl_rpc"))->ToElement();
    m_root->SetAttribute("seq", static_cast<int>(m_sequence));
}

void CRpcCommand::Reset()
{
    const uint32_t now = GetTickCount();
    StartDocument(now > m_sequence ? now : m_sequence + 1);
}

void CRpcCommand::AddQuery(const std::string& name)
{
    if (!m_root) {
        g_EventLog.Assert(VLOG_PLACE, "CRpcCommand::AddQuery");
        return;
    }
    m_query = m_root->LinkEndChild(new TiXmlElement("ravl_rpc_query"))->ToElement();
    m_query->SetAttribute("query", name);
}

TiXmlElement* CRpcCommand::CurrentQuery(const char* function)
{
    if (!m_query)
        g_EventLog.Assert(VLOG_PLACE, function);
    return m_query;
}

void CRpcCommand::ParamString(const std::string& name, const std::string& text)
{
    if (TiXmlElement* query = CurrentQuery("CRpcCommand::ParamString"))
        query->SetAttribute(name, text);
}

void CRpcCommand::ParamInt(const std::string& name, int value)
{
    if (TiXmlElement* query = CurrentQuery("CRpcCommand::ParamInt"))
        query->SetAttribute(name, value);
}

void CRpcCommand::BeginBytes(const std::string& name)
{
    m_byteName = name;
    m_bytes.clear();
}

void CRpcCommand::AppendByte(uint8_t byte)
{
    if (m_bytes.size() >= kRpcByteLimit) {
        g_EventLog.Assert(VLOG_PLACE, "CRpcCommand::AppendByte");
        return;
    }
    m_bytes.push_back(byte);
}

void CRpcCommand::AppendWord(uint16_t word)
{
    AppendByte(static_cast<uint8_t>(word >> 8));
    AppendByte(static_cast<uint8_t>(word));
}

void CRpcCommand::AppendDWord(uint32_t dword)
{
    AppendWord(static_cast<uint16_t>(dword >> 16));
    AppendWord(static_cast<uint16_t>(dword));
}

void CRpcCommand::End()
{
    TiXmlElement* query = CurrentQuery("CRpcCommand::End");
    if (!query)
        return;
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(m_bytes.size() * 2);
    for (const uint8_t byte : m_bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    query->SetAttribute(m_byteName, text);
}

void CRpcCommand::End(size_t n)
{
    if (n < m_bytes.size())
        g_EventLog.Assert(VLOG_PLACE, "CRpcCommand::End");
    while (m_bytes.size() < n && m_bytes.size() < kRpcByteLimit)
        m_bytes.push_back(0);
    End();
}

std::unique_ptr<CToolCommand> CRpcCommand::ToToolCommand() const
{
    std::string text;
    GetRootXml(text);
    return std::make_unique<CToolCommand>(text, static_cast<int>(m_sequence));
}
