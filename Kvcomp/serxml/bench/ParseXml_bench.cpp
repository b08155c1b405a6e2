// Reading a 10 MB document into the tree, beside expat alone parsing the
// same bytes with no handlers (no tree), in the same chunks. The ratio is
// of CPU time, which a busy machine disturbs less than wall time.
#include "KvlSerializeXml.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kDocumentSize = 10u << 20;
constexpr int kChunkSize = 16382;

// Objects with ids, properties, a reference and some text beyond ASCII, in
// the shape the serialiser writes.
const std::string& Document()
{
    static const std::string text = [] {
        std::string out = "<?xml version='1.0' encoding='UTF-8'?><?CRC 0?><Query id=\"_1\"><Elements>";
        for (long id = 2; out.size() < kDocumentSize; id += 2) {
            const std::string n = std::to_string(id);
            out += "<Table id=\"_" + n + "\"><Name>ORDERS " + n + "</Name><RowLimit>250</RowLimit>"
                   "<Note>Caf\xC3\xA9 totals in \xE2\x82\xAC, row " + n + " &amp; more</Note>"
                   "<Columns><Column id=\"_" + std::to_string(id + 1) + "\" href=\"#_" + n + "\"/></Columns></Table>";
        }
        return out + "</Elements></Query>";
    }();
    return text;
}

void ExpatAlone(benchmark::State& state)
{
    const std::string& text = Document();
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        bool ok = true;
        for (size_t at = 0; ok && at <= text.size(); at += kChunkSize) {
            const size_t length = std::min<size_t>(kChunkSize, text.size() - at);
            ok = XML_Parse(parser, text.data() + at, static_cast<int>(length), length < kChunkSize) != XML_STATUS_ERROR;
        }
        XML_ParserFree(parser);
        if (!ok)
            state.SkipWithError("expat refused the document");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ReadIntoTree(benchmark::State& state)
{
    const std::string& text = Document();
    std::vector<BYTE> bytes(text.begin(), text.end());
    for (auto _ : state) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        auto xml = std::make_unique<KvlSerializeXml>();
        try {
            xml->ParseXml(file);
        } catch (CException* e) {
            e->Delete();
            state.SkipWithError("the document was refused");
        }
        benchmark::DoNotOptimize(xml->DOMDocument()->GetDocumentElement());
        // Freeing the tree is no part of reading it.
        state.PauseTiming();
        xml.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(ExpatAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadIntoTree)->Unit(benchmark::kMillisecond);

} // namespace

// Reports reading into the tree as a ratio to expat alone.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    struct Ratio : benchmark::ConsoleReporter {
        double expat = 0, tree = 0;
        void ReportRuns(const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& run : runs) {
                if (run.benchmark_name() == "ExpatAlone")
                    expat = run.GetAdjustedCPUTime();
                else if (run.benchmark_name() == "ReadIntoTree")
                    tree = run.GetAdjustedCPUTime();
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.expat > 0 && reporter.tree > 0)
        std::printf("read into tree / expat alone = %.2f (target at most 3.00)\n", reporter.tree / reporter.expat);
    benchmark::Shutdown();
    return 0;
}
