// Costs of the helpers that run for every displayed value and every parsed document.
#include "util/TextHelpers.h"
#include "xml/XmlDom.h"

#include <benchmark/benchmark.h>

static void FormatSignificantValues(benchmark::State& state)
{
    double x = 0.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatSignificant(x));
        x += 1.75;
        if (x > 200000)
            x = 0.125;
    }
}
BENCHMARK(FormatSignificantValues);

static void XPathQueryOnAToolReply(benchmark::State& state)
{
    std::string xml = "<ravl_rpc_response status='Success'>";
    for (int i = 0; i < state.range(0); ++i)
        xml += "<query_interface name='iface" + std::to_string(i) + "' version='1'/>";
    xml += "</ravl_rpc_response>";
    const CXmlDom dom(xml);
    const std::string expr = "//query_interface[@name='iface" + std::to_string(state.range(0) - 1) + "']/@version";
    for (auto _ : state)
        benchmark::DoNotOptimize(dom.XPathString(expr));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(XPathQueryOnAToolReply)->Arg(10)->Arg(1000);
