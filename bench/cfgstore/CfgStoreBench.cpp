// The configuration store against QSettings (INI format) on the same 10,000 entries:
// loading a file and reading every entry once (QSettings parses sections lazily, so a bare
// load would compare nothing), querying every entry of a loaded store, and saving after one
// change.
#include "CCfgFile.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The product, 10,000 entries, is also spelled out in the benchmark names at the end, which must
// change along with these constants.
constexpr int kSections = 100;
constexpr int kKeys = 100;

struct Data
{
    // Holds every file the benchmarks write and deletes them when the shared object is destroyed
    // at exit.
    QTemporaryDir dir;
    std::string cfgPath;
    QString iniPath;
    // Parallel lists with one element per entry, so section names repeat. Index 307 is Window3 and
    // Column7, and the same index in qtKeys holds "Window3/Column7".
    std::vector<std::string> sections, keys;
    std::vector<QString> qtKeys;

    Data()
    {
        cfgPath = dir.filePath("bench.cfg").toStdString();
        iniPath = dir.filePath("bench.ini");
        CCfgFile cfg;
        QSettings ini(iniPath, QSettings::IniFormat);
        for (int s = 0; s < kSections; ++s)
        {
            for (int k = 0; k < kKeys; ++k)
            {
                sections.push_back("Window" + std::to_string(s));
                keys.push_back("Column" + std::to_string(k));
                // The last field varies by entry: section 3, key 7 ends in 21.
                std::string value = "120,80,Arial,-12,400," + std::to_string(s * k);
                cfg.Set(sections.back().c_str(), keys.back().c_str(), value.c_str());
                qtKeys.push_back(QString::fromStdString(sections.back() + "/" + keys.back()));
                ini.setValue(qtKeys.back(), QString::fromStdString(value));
            }
        }
        cfg.SaveCfg(cfgPath.c_str());
        // Puts the INI file on disk now, since LoadPeer copies it as a file.
        ini.sync();
    }
};

Data& Shared()
{
    // Built on the first call, which each benchmark makes before its timed loop, so generating the
    // files is not measured.
    static Data data;
    return data;
}

void LoadOurs(benchmark::State& state)
{
    Data& data = Shared();
    for (auto _ : state)
    {
        // A new object per iteration, so construction, parsing and destruction are all timed.
        CCfgFile cfg;
        cfg.ReadFile(data.cfgPath.c_str());
        for (std::size_t i = 0; i < data.keys.size(); ++i)
        {
            benchmark::DoNotOptimize(cfg.Get(data.sections[i].c_str(), data.keys[i].c_str()));
        }
    }
}

void LoadPeer(benchmark::State& state)
{
    // QSettings keeps parsed files in a process-wide cache: load a fresh copy each time.
    Data& data = Shared();
    int n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The counter restarts at 1 whenever the library calls this function again. QFile::copy
        // does not overwrite, so the removal below is what frees the name for the next call.
        QString copy = data.iniPath + QString::number(++n);
        QFile::copy(data.iniPath, copy);
        state.ResumeTiming();
        {
            // The inner scope destroys the settings object while the clock still runs, as in
            // LoadOurs, and before its file is removed.
            QSettings ini(copy, QSettings::IniFormat);
            for (const QString& key : data.qtKeys)
            {
                benchmark::DoNotOptimize(ini.value(key));
            }
        }
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
    }
}

void QueryOurs(benchmark::State& state)
{
    Data& data = Shared();
    CCfgFile cfg;
    cfg.ReadFile(data.cfgPath.c_str());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < data.keys.size(); ++i)
        {
            benchmark::DoNotOptimize(cfg.Get(data.sections[i].c_str(), data.keys[i].c_str()));
        }
    }
}

void QueryPeer(benchmark::State& state)
{
    Data& data = Shared();
    // With lazy parsing, sections not yet parsed are handled during the first pass; later passes
    // only look up values.
    QSettings ini(data.iniPath, QSettings::IniFormat);
    for (auto _ : state)
    {
        for (const QString& key : data.qtKeys)
        {
            benchmark::DoNotOptimize(ini.value(key));
        }
    }
}

void SaveOurs(benchmark::State& state)
{
    Data& data = Shared();
    CCfgFile cfg;
    cfg.ReadFile(data.cfgPath.c_str());
    // Saving to a separate path leaves the file that the load and query benchmarks read unchanged.
    std::string path = data.cfgPath + ".save";
    int n = 0;
    for (auto _ : state)
    {
        // The rising counter makes the stored value differ on every iteration.
        cfg.Set("Window0", "Column0", std::to_string(++n).c_str());
        cfg.SaveCfg(path.c_str());
    }
}

void SavePeer(benchmark::State& state)
{
    Data& data = Shared();
    QString path = data.iniPath + ".save";
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
    QSettings ini(path, QSettings::IniFormat);
    for (const QString& key : data.qtKeys)
    {
        ini.setValue(key, "120,80,Arial,-12,400,0");
    }
    // Writes the 10,000 entries before timing, so each timed sync has just the one new value
    // pending.
    ini.sync();
    int n = 0;
    for (auto _ : state)
    {
        ini.setValue("Window0/Column0", ++n);
        ini.sync();
    }
}

} // namespace

// One iteration of the load and query benchmarks covers all 10,000 entries, so 500 microseconds
// would mean 50 nanoseconds per entry.
BENCHMARK(LoadOurs)->Name("LoadAndReadAll10000/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadPeer)->Name("LoadAndReadAll10000/Peer")->Unit(benchmark::kMicrosecond);
BENCHMARK(QueryOurs)->Name("QueryAll10000/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(QueryPeer)->Name("QueryAll10000/Peer")->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveOurs)->Name("SetAndSave10000/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(SavePeer)->Name("SetAndSave10000/Peer")->Unit(benchmark::kMicrosecond);
