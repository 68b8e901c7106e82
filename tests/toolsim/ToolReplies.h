#pragma once
// The emulated tuner's side of the XML remote procedure calls: reading a request and writing
// the replies a tuner sends, one "ravl_rpc_response" per query with the data inside it.
#include <map>
#include <set>
#include <string>
#include <vector>

class CEngineModel;
class TiXmlElement;

struct RpcQuery
{
    std::string name;
    std::map<std::string, std::string> attributes;

    std::string Attribute(const std::string& key) const;
};

struct RpcRequest
{
    bool valid = false;
    std::string seq;
    std::vector<RpcQuery> queries;
};

// False (valid stays false) for text that is not a "ravl_rpc" request.
RpcRequest ParseRpcRequest(const std::string& text);

// What the emulated tuner says about itself and its vehicle.
struct ToolIdentity
{
    std::string partNumber = "4100";
    std::string rpcProtocol = "1.6"; // empty: the reply has no protocol version
    bool vehiclePresent = true;
    std::string vin = "1G1YY26U365112345";
};

// A reply under construction: the envelope with the request's sequence number (none when
// empty), and one response per query.
class CRpcReply
{
public:
    explicit CRpcReply(const std::string& seq);
    ~CRpcReply();

    CRpcReply(const CRpcReply&) = delete;
    CRpcReply& operator=(const CRpcReply&) = delete;

    // A response for the query; the data of the answer goes inside it.
    TiXmlElement* AddResponse(const std::string& query, const std::string& status = "Success");
    std::string Text() const;

private:
    TiXmlElement* m_root;
};

// The data of the answers, each added to a response.
void AddToolInfo(TiXmlElement* response, const ToolIdentity& identity);
// An interface the tuner offers, with its version; one it does not offer, or one withdrawn, has
// the version 0.
void AddInterfaceVersion(TiXmlElement* response, const std::string& name, const std::set<std::string>& withdrawn);
void AddAnalogConfig(TiXmlElement* response);
void AddVehicleId(TiXmlElement* response, const ToolIdentity& identity);
void AddStatus(TiXmlElement* response);
// pid_list: two hex digits per byte, two bytes per PID (four with use_ld2).
void AddPidSupport(TiXmlElement* response, const RpcQuery& query);
void AddFileList(TiXmlElement* response, const std::vector<std::string>& logNames);
void AddDiagnostics(TiXmlElement* response);

// The document a "get_log_data" request downloads: the response, and beside it the analog
// inputs and the log itself with samples per parameter; with an error, the log holds nothing
// but that complaint.
std::string LogDocument(const std::string& seq, const std::string& logName, const CEngineModel& engine, int samples,
                        const std::string& error = std::string());

// Bytes of a hex attribute ("0C0D" gives 0C 0D); odd or bad digits end the list.
std::vector<uint8_t> HexBytes(const std::string& text);
