// SPDX-License-Identifier: MIT
// Parse and serialise throughput of linkpeel::urltext on real URL lists
// (and resolving a relative reference made from each line, walking each
// line's query pairs, editing each parsed URL part by part and
// normalising it),
// beside the peer libraries that were found at configure time and a
// byte-classifying floor; then linkpeel alone on adversarial inputs of
// growing size, to read off whether its cost grows linearly.
//
//   build/bench/bench/throughput_benchmark
//       --benchmark_out=bench/results/throughput.json
//       --benchmark_out_format=json   (one command line)
//
// The URL lists are read at start-up from --url_data=DIR, else from the
// directory in LINKPEEL_BENCH_URL_DATA, else from the lists of bench/data/
// that the build decompressed into its urls/ folder (the path is fixed when
// the benchmark is configured).
// Names: "<file>/<parser>/<operation>" and "worst/<family>/<prefix>/<KiB>".
// Counters: "sec/url" and "sec/byte" (shown as e.g. "25.1n", nanoseconds),
// "accepted" (share of the lines the parser took), bytes_per_second.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/query.h"
#include "linkpeel/urltext/resolve.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/url_record.h"

#if LINKPEEL_BENCH_CURL
#include <curl/curl.h>
#endif
#if LINKPEEL_BENCH_BOOST_URL
#include <boost/url.hpp>
#endif
#if LINKPEEL_BENCH_URIPARSER
#include <uriparser/Uri.h>
#endif
#if LINKPEEL_BENCH_ADA
#include <ada.h>
#endif

namespace {

using linkpeel::urltext::parseURLText;
using linkpeel::urltext::serializeURL;

#ifndef LINKPEEL_BENCH_DEFAULT_URL_DATA
#define LINKPEEL_BENCH_DEFAULT_URL_DATA "build/bench/bench/urls"
#endif
constexpr std::string_view kDefaultDataDirectory =
    LINKPEEL_BENCH_DEFAULT_URL_DATA;
constexpr std::string_view kDataFiles[] = {"node_files.txt", "isaacs_files.txt",
                                           "kasztp.txt"};

// One URL list in memory: every line followed by a NUL (for the C
// libraries), with views that leave the NUL out; and for each line a
// relative reference made from it, for resolution.
struct URLList {
  std::string name;
  std::string buffer;
  std::vector<std::string_view> lines;
  std::size_t bytes = 0;  // the lines' bytes, without line ends
  std::vector<std::string> references;
};

// The base every reference is resolved against.
constexpr std::string_view kResolveBase = "https://example.com/a/b/c/d?q=1";

// A relative reference that climbs a level and names what followed the
// line's authority: "https://h/x/y?z" gives "../x/y?z". A line without an
// authority is taken as it is.
std::string relativeReference(std::string_view line) {
  const std::size_t authority = line.find("://");
  if (authority == std::string_view::npos) return std::string(line);
  const std::size_t path = line.find('/', authority + 3);
  if (path == std::string_view::npos) return "../";
  return "../" + std::string(line.substr(path + 1));
}

bool loadList(const std::string& path, URLList& list) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  list.buffer.assign(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
  if (!list.buffer.empty() && list.buffer.back() != '\n') list.buffer += '\n';
  // Views are taken only once the buffer no longer grows.
  std::size_t start = 0;
  for (std::size_t i = 0; i < list.buffer.size(); ++i) {
    if (list.buffer[i] != '\n') continue;
    list.buffer[i] = '\0';
    list.lines.emplace_back(list.buffer.data() + start, i - start);
    list.bytes += i - start;
    start = i + 1;
  }
  for (std::string_view line : list.lines) {
    list.references.push_back(relativeReference(line));
  }
  return true;
}

// What every benchmark over a list reports besides its time.
void reportList(benchmark::State& state, const URLList& list,
                std::size_t accepted) {
  using benchmark::Counter;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(list.bytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(list.lines.size()));
  state.counters["sec/url"] =
      Counter(static_cast<double>(list.lines.size()),
              Counter::kIsIterationInvariantRate | Counter::kInvert);
  state.counters["urls"] = static_cast<double>(list.lines.size());
  state.counters["accepted"] =
      static_cast<double>(accepted) / static_cast<double>(list.lines.size());
}

// What every benchmark of an edit reports: its time per URL edited, over
// the URLs of the list the library parsed.
void reportEdits(benchmark::State& state, std::size_t urls,
                 std::size_t accepted) {
  using benchmark::Counter;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(urls));
  state.counters["sec/url"] =
      Counter(static_cast<double>(urls),
              Counter::kIsIterationInvariantRate | Counter::kInvert);
  state.counters["urls"] = static_cast<double>(urls);
  state.counters["accepted"] =
      urls == 0 ? 0.0
                : static_cast<double>(accepted) / static_cast<double>(urls);
}

// The two values an edit benchmark sets in turn, one each iteration, so
// that every edit changes what it edits.
struct EditValues {
  std::string_view first, second;
  std::string_view operator[](bool odd) const { return odd ? second : first; }
};

// ---- The floor: one table look-up per byte, nothing else.

constexpr std::array<std::uint8_t, 256> makeClassTable() {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    std::uint8_t k = 0;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) k = 1;
    if (c >= '0' && c <= '9') k = 2;
    if (c == '%') k = 3;
    if (c == '/' || c == '?' || c == '#' || c == '@' || c == ':') k = 4;
    if (c < 0x20 || c >= 0x7f) k = 5;
    table[static_cast<std::size_t>(c)] = k;
  }
  return table;
}
constexpr std::array<std::uint8_t, 256> kClassTable = makeClassTable();

// The loop of every list benchmark: perLine(line) for each line of the
// list, which returns whether the parser took it.
template <class PerLine>
void overList(benchmark::State& state, const URLList& list, PerLine perLine) {
  std::size_t accepted = 0;
  for (auto _ : state) {
    accepted = 0;
    for (std::string_view line : list.lines) accepted += perLine(line);
  }
  reportList(state, list, accepted);
}

void floorPass(benchmark::State& state, const URLList* list) {
  overList(state, *list, [](std::string_view line) {
    std::uint32_t sum = 0;
    for (char c : line) {
      sum += kClassTable[static_cast<unsigned char>(c)];
      // Keeps the loop scalar: vectorised, a 256-entry look-up turns into
      // byte shuffling through the stack and the floor gets slower.
      asm("" : "+r"(sum));
    }
    benchmark::DoNotOptimize(sum);
    return true;
  });
}

// ---- linkpeel

void linkpeelParse(benchmark::State& state, const URLList* list) {
  overList(state, *list, [](std::string_view line) {
    auto parsed = parseURLText(line);
    benchmark::DoNotOptimize(parsed);
    return parsed.ok();
  });
}

void linkpeelParseSerialize(benchmark::State& state, const URLList* list) {
  overList(state, *list, [](std::string_view line) {
    auto parsed = parseURLText(line);
    if (!parsed.ok()) return false;
    std::string text = serializeURL(parsed.value());
    benchmark::DoNotOptimize(text.data());
    return true;
  });
}

// The same, serialising into one reused string: what the per-URL allocation
// of serializeURL costs.
void linkpeelParseAppend(benchmark::State& state, const URLList* list) {
  std::string out;
  overList(state, *list, [&](std::string_view line) {
    auto parsed = parseURLText(line);
    if (!parsed.ok()) return false;
    out.clear();
    linkpeel::urltext::appendSerializedURL(out, parsed.value());
    benchmark::DoNotOptimize(out.data());
    return true;
  });
}

// Parsed only to be written back, through a sink of 4 KiB as the tool
// prints: appendSerializedURLText, which spares the decoded path.
void linkpeelWriteBack(benchmark::State& state, const URLList* list) {
  class CountingSink final : public linkpeel::urltext::URLTextSink {
   public:
    explicit CountingSink(std::span<char> buffer) : URLTextSink(buffer) {}
    std::size_t taken = 0;

   private:
    void takeText(std::string_view piece) override { taken += piece.size(); }
  };
  std::vector<char> buffer(4096);
  CountingSink sink(buffer);
  overList(state, *list, [&](std::string_view line) {
    const auto written = linkpeel::urltext::appendSerializedURLText(sink, line);
    sink.flush();
    benchmark::DoNotOptimize(sink.taken);
    return written.ok();
  });
}

// Resolution of each line's relative reference against one base: parsing
// the reference and resolving it, as a link in a page is read.
void linkpeelResolve(benchmark::State& state, const URLList* list) {
  const auto base = parseURLText(kResolveBase);
  std::size_t accepted = 0;
  for (auto _ : state) {
    accepted = 0;
    for (const std::string& reference : list->references) {
      auto parsed = parseURLText(reference);
      if (!parsed.ok()) continue;
      auto target = linkpeel::urltext::resolve(*base, *parsed);
      accepted += target.ok();
      benchmark::DoNotOptimize(target);
    }
  }
  reportList(state, *list, accepted);
}

// Every query pair of every line, decoded: parsing the line, reading its
// query and walking the pairs.
void linkpeelQueryPairs(benchmark::State& state, const URLList* list) {
  overList(state, *list, [](std::string_view line) {
    auto parsed = parseURLText(line);
    if (!parsed.ok()) return false;
    auto params = linkpeel::urltext::parseQuery(parsed->rawQuery());
    if (!params.ok()) return false;
    std::size_t size = 0;
    for (const linkpeel::urltext::QueryParam p : *params) {
      size += p.name.size() + p.value.size();
    }
    benchmark::DoNotOptimize(size);
    return true;
  });
}

// Each line parsed once, then every record edited in each iteration by
// edit(record, odd), odd telling which of two values to set; the records
// keep their edits from one iteration to the next.
template <class Edit>
void linkpeelEdits(benchmark::State& state, const URLList& list, Edit edit) {
  std::vector<linkpeel::urltext::URLRecord> records;
  for (std::string_view line : list.lines) {
    auto parsed = parseURLText(line);
    if (parsed.ok()) records.push_back(std::move(parsed).value());
  }
  std::size_t accepted = 0;
  bool odd = false;
  for (auto _ : state) {
    accepted = 0;
    for (auto& record : records) accepted += edit(record, odd);
    benchmark::DoNotOptimize(records.data());
    odd = !odd;
  }
  reportEdits(state, records.size(), accepted);
}

// A setter that may refuse, and one that may not, as the edit of
// linkpeelEdits.
template <class Set>
auto checked(EditValues values, Set set) {
  return [values, set](linkpeel::urltext::URLRecord& r, bool odd) {
    return set(r, values[odd]).ok();
  };
}
template <class Set>
auto unchecked(EditValues values, Set set) {
  return [values, set](linkpeel::urltext::URLRecord& r, bool odd) {
    set(r, values[odd]);
    return true;
  };
}

constexpr EditValues kSchemes{"https", "http"};
constexpr EditValues kUserNames{"ann", "bob"};
constexpr EditValues kPasswords{"secret", "hidden"};
constexpr EditValues kHosts{"example.org", "example.net:8080"};
constexpr EditValues kPaths{"/docs/a b/index.html", "/api/v1/items"};
constexpr EditValues kEscapedPaths{"/docs/a%20b/index.html", "/api/v1/items"};
constexpr EditValues kQueries{"q=1&r=two", "s=3"};
constexpr EditValues kFragments{"top", "section 2"};

using linkpeel::urltext::URLRecord;

void linkpeelSetScheme(benchmark::State& state, const URLList* list) {
  linkpeelEdits(state, *list, checked(kSchemes, [](URLRecord& r, auto v) {
                  return r.setScheme(v);
                }));
}
void linkpeelSetUserName(benchmark::State& state, const URLList* list) {
  linkpeelEdits(state, *list, checked(kUserNames, [](URLRecord& r, auto v) {
                  return r.setUserName(v);
                }));
}
void linkpeelSetPassword(benchmark::State& state, const URLList* list) {
  linkpeelEdits(state, *list, checked(kPasswords, [](URLRecord& r, auto v) {
                  return r.setPassword(v);
                }));
}
void linkpeelSetHost(benchmark::State& state, const URLList* list) {
  linkpeelEdits(state, *list, checked(kHosts, [](URLRecord& r, auto v) {
                  return r.setHost(v);
                }));
}
void linkpeelSetPort(benchmark::State& state, const URLList* list) {
  linkpeelEdits(state, *list, [](URLRecord& r, bool odd) {
    return r.setPort(odd ? 8443 : 8080).ok();
  });
}
void linkpeelSetPath(benchmark::State& state, const URLList* list) {
  linkpeelEdits(state, *list, checked(kPaths, [](URLRecord& r, auto v) {
                  return r.setPath(v);
                }));
}
void linkpeelSetEscapedPath(benchmark::State& state, const URLList* list) {
  linkpeelEdits(state, *list, checked(kEscapedPaths, [](URLRecord& r, auto v) {
                  return r.setEscapedPath(v);
                }));
}
void linkpeelSetQuery(benchmark::State& state, const URLList* list) {
  linkpeelEdits(state, *list, unchecked(kQueries, [](URLRecord& r, auto v) {
                  r.setRawQuery(v);
                }));
}
void linkpeelSetFragment(benchmark::State& state, const URLList* list) {
  linkpeelEdits(state, *list, unchecked(kFragments, [](URLRecord& r, auto v) {
                  r.setFragment(v);
                }));
}

// The query's pairs read, one set by name, and the pairs written back as
// the query.
void linkpeelQueryParamSet(benchmark::State& state, const URLList* list) {
  linkpeelEdits(state, *list, [](URLRecord& r, bool odd) {
    auto params = linkpeel::urltext::parseQuery(r.rawQuery());
    if (!params.ok()) return false;
    params->set("page", odd ? "2" : "10");
    r.setQuery(*params);
    return true;
  });
}

// Normalising what was parsed; its counterpart is ada's parse, which
// normalises as it goes.
void linkpeelParseNormalize(benchmark::State& state, const URLList* list) {
  overList(state, *list, [](std::string_view line) {
    auto parsed = parseURLText(line);
    if (!parsed.ok()) return false;
    parsed->normalize();
    benchmark::DoNotOptimize(parsed);
    return true;
  });
}

// Normalising a copy of each record parsed beforehand, and the copy alone
// beside it.
void linkpeelNormalize(benchmark::State& state, const URLList* list) {
  linkpeelEdits(state, *list, [](URLRecord& r, bool) {
    URLRecord copy = r;
    copy.normalize();
    benchmark::DoNotOptimize(copy);
    return true;
  });
}
void linkpeelCopy(benchmark::State& state, const URLList* list) {
  linkpeelEdits(state, *list, [](URLRecord& r, bool) {
    URLRecord copy = r;
    benchmark::DoNotOptimize(copy);
    return true;
  });
}

// ---- libcurl's URL API

#if LINKPEEL_BENCH_CURL
void curlParse(benchmark::State& state, const URLList* list) {
  CURLU* handle = curl_url();
  overList(state, *list, [&](std::string_view line) {
    const CURLUcode code = curl_url_set(handle, CURLUPART_URL, line.data(),
                                        CURLU_NON_SUPPORT_SCHEME);
    benchmark::DoNotOptimize(code);
    return code == CURLUE_OK;
  });
  curl_url_cleanup(handle);
}

void curlParseSerialize(benchmark::State& state, const URLList* list) {
  CURLU* handle = curl_url();
  overList(state, *list, [&](std::string_view line) {
    if (curl_url_set(handle, CURLUPART_URL, line.data(),
                     CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
      return false;
    }
    char* out = nullptr;
    if (curl_url_get(handle, CURLUPART_URL, &out, 0) != CURLUE_OK) return false;
    benchmark::DoNotOptimize(out);
    curl_free(out);
    return true;
  });
  curl_url_cleanup(handle);
}
#endif

// ---- Boost.URL

#if LINKPEEL_BENCH_BOOST_URL
void boostParse(benchmark::State& state, const URLList* list) {
  overList(state, *list, [](std::string_view line) {
    auto parsed = boost::urls::parse_uri_reference(line);
    benchmark::DoNotOptimize(parsed);
    return parsed.has_value();
  });
}

void boostParseNormalize(benchmark::State& state, const URLList* list) {
  overList(state, *list, [](std::string_view line) {
    auto parsed = boost::urls::parse_uri_reference(line);
    if (!parsed.has_value()) return false;
    boost::urls::url url(*parsed);
    url.normalize();
    benchmark::DoNotOptimize(url.buffer().data());
    return true;
  });
}
#endif

// ---- uriparser

#if LINKPEEL_BENCH_URIPARSER
void uriparserParse(benchmark::State& state, const URLList* list) {
  overList(state, *list, [](std::string_view line) {
    UriUriA uri;
    const char* errorAt = nullptr;
    if (uriParseSingleUriA(&uri, line.data(), &errorAt) != URI_SUCCESS) {
      return false;
    }
    benchmark::DoNotOptimize(uri);
    uriFreeUriMembersA(&uri);
    return true;
  });
}

void uriparserParseToString(benchmark::State& state, const URLList* list) {
  std::string out;
  overList(state, *list, [&](std::string_view line) {
    UriUriA uri;
    const char* errorAt = nullptr;
    if (uriParseSingleUriA(&uri, line.data(), &errorAt) != URI_SUCCESS) {
      return false;
    }
    bool written = false;
    int chars = 0;
    if (uriToStringCharsRequiredA(&uri, &chars) == URI_SUCCESS) {
      out.resize(static_cast<std::size_t>(chars) + 1);
      written =
          uriToStringA(out.data(), &uri, chars + 1, nullptr) == URI_SUCCESS;
      benchmark::DoNotOptimize(out.data());
    }
    uriFreeUriMembersA(&uri);
    return written;
  });
}
#endif

// ---- ada (WHATWG rules: it takes and rewrites other lines than linkpeel;
// only the costs compare)

#if LINKPEEL_BENCH_ADA
void adaParse(benchmark::State& state, const URLList* list) {
  overList(state, *list, [](std::string_view line) {
    auto parsed = ada::parse<ada::url_aggregator>(line);
    benchmark::DoNotOptimize(parsed);
    return parsed.has_value();
  });
}

void adaResolve(benchmark::State& state, const URLList* list) {
  const auto base = ada::parse<ada::url_aggregator>(kResolveBase);
  std::size_t accepted = 0;
  for (auto _ : state) {
    accepted = 0;
    for (const std::string& reference : list->references) {
      auto target = ada::parse<ada::url_aggregator>(reference, &*base);
      accepted += target.has_value();
      benchmark::DoNotOptimize(target);
    }
  }
  reportList(state, *list, accepted);
}

void adaQueryPairs(benchmark::State& state, const URLList* list) {
  overList(state, *list, [](std::string_view line) {
    auto parsed = ada::parse<ada::url_aggregator>(line);
    if (!parsed) return false;
    ada::url_search_params params(parsed->get_search());
    std::size_t size = 0;
    for (const auto& [name, value] : params) size += name.size() + value.size();
    benchmark::DoNotOptimize(size);
    return true;
  });
}

void adaParseHref(benchmark::State& state, const URLList* list) {
  overList(state, *list, [](std::string_view line) {
    auto parsed = ada::parse<ada::url_aggregator>(line);
    if (!parsed) return false;
    std::string text(parsed->get_href());
    benchmark::DoNotOptimize(text.data());
    return true;
  });
}

// As linkpeelEdits, with the lines ada parses.
template <class Edit>
void adaEdits(benchmark::State& state, const URLList& list, Edit edit) {
  std::vector<ada::url_aggregator> urls;
  for (std::string_view line : list.lines) {
    auto parsed = ada::parse<ada::url_aggregator>(line);
    if (parsed) urls.push_back(std::move(*parsed));
  }
  std::size_t accepted = 0;
  bool odd = false;
  for (auto _ : state) {
    accepted = 0;
    for (auto& url : urls) accepted += edit(url, odd);
    benchmark::DoNotOptimize(urls.data());
    odd = !odd;
  }
  reportEdits(state, urls.size(), accepted);
}

template <class Set>
auto adaSetter(EditValues values, Set set) {
  return [values, set](ada::url_aggregator& url, bool odd) {
    return set(url, values[odd]);
  };
}

void adaSetProtocol(benchmark::State& state, const URLList* list) {
  adaEdits(state, *list, adaSetter(kSchemes, [](auto& url, auto v) {
             return url.set_protocol(v);
           }));
}
void adaSetUsername(benchmark::State& state, const URLList* list) {
  adaEdits(state, *list, adaSetter(kUserNames, [](auto& url, auto v) {
             return url.set_username(v);
           }));
}
void adaSetPassword(benchmark::State& state, const URLList* list) {
  adaEdits(state, *list, adaSetter(kPasswords, [](auto& url, auto v) {
             return url.set_password(v);
           }));
}
void adaSetHost(benchmark::State& state, const URLList* list) {
  adaEdits(state, *list, adaSetter(kHosts, [](auto& url, auto v) {
             return url.set_host(v);
           }));
}
void adaSetPort(benchmark::State& state, const URLList* list) {
  adaEdits(state, *list, adaSetter({"8080", "8443"}, [](auto& url, auto v) {
             return url.set_port(v);
           }));
}
void adaSetPathname(benchmark::State& state, const URLList* list) {
  adaEdits(state, *list, adaSetter(kPaths, [](auto& url, auto v) {
             return url.set_pathname(v);
           }));
}
void adaSetEscapedPathname(benchmark::State& state, const URLList* list) {
  adaEdits(state, *list, adaSetter(kEscapedPaths, [](auto& url, auto v) {
             return url.set_pathname(v);
           }));
}
void adaSetSearch(benchmark::State& state, const URLList* list) {
  adaEdits(state, *list, adaSetter(kQueries, [](auto& url, auto v) {
             url.set_search(v);
             return true;
           }));
}
void adaSetHash(benchmark::State& state, const URLList* list) {
  adaEdits(state, *list, adaSetter(kFragments, [](auto& url, auto v) {
             url.set_hash(v);
             return true;
           }));
}

void adaSearchParamSet(benchmark::State& state, const URLList* list) {
  adaEdits(state, *list, [](ada::url_aggregator& url, bool odd) {
    ada::url_search_params params(url.get_search());
    params.set("page", odd ? "2" : "10");
    url.set_search(params.to_string());
    return true;
  });
}

void adaCopy(benchmark::State& state, const URLList* list) {
  adaEdits(state, *list, [](ada::url_aggregator& url, bool) {
    ada::url_aggregator copy = url;
    benchmark::DoNotOptimize(copy);
    return true;
  });
}
#endif

// ---- Worst cases: one unit repeated to a size, after an optional prefix.

struct Family {
  const char* name;
  std::string_view unit;
};

constexpr Family kFamilies[] = {
    {"pct41", "%41"},    {"pct25", "%25"},        {"at", "@"},
    {"colon", ":"},      {"bracket", "["},        {"question", "?"},
    {"hash", "#"},       {"question_hash", "?#"}, {"e_acute", "\xc3\xa9"},
    {"byte_ff", "\xff"},
};

struct Prefix {
  const char* name;
  std::string_view text;
};

// Bare text is a relative path; after "ftp://h/" the unit fills a path (and
// query, fragment); after "ftp://" it fills the authority.
constexpr Prefix kPrefixes[] = {
    {"bare", ""}, {"ftp_path", "ftp://h/"}, {"ftp_authority", "ftp://"}};

constexpr int kSizesKiB[] = {16, 32, 64, 128};

std::string worstInput(const Prefix& prefix, const Family& family, int kib) {
  const std::size_t size = static_cast<std::size_t>(kib) * 1024;
  std::string text(prefix.text);
  while (text.size() + family.unit.size() <= size) text.append(family.unit);
  return text;
}

void worstCase(benchmark::State& state, const std::string* input) {
  bool parsed = false;
  for (auto _ : state) {
    auto result = parseURLText(*input);
    parsed = result.ok();
    if (parsed) {
      std::string text = serializeURL(result.value());
      benchmark::DoNotOptimize(text.data());
    }
    benchmark::DoNotOptimize(result);
  }
  using benchmark::Counter;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input->size()));
  state.counters["sec/byte"] =
      Counter(static_cast<double>(input->size()),
              Counter::kIsIterationInvariantRate | Counter::kInvert);
  state.counters["parsed"] = parsed ? 1 : 0;
  state.SetLabel(parsed ? "parsed+serialised" : "rejected");
}

std::string cpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("model name")) {
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  }
  return "unknown";
}

// Takes --url_data=DIR out of the arguments, leaving Google Benchmark's own.
std::string takeDataDirectory(int& argc, char** argv) {
  std::string directory(kDefaultDataDirectory);
  if (const char* fromEnv = std::getenv("LINKPEEL_BENCH_URL_DATA")) {
    if (*fromEnv) directory = fromEnv;
  }
  constexpr std::string_view kFlag = "--url_data=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.starts_with(kFlag)) {
      directory = std::string(arg.substr(kFlag.size()));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return directory;
}

// The versions of the peers measured, in the results' context.
void addPeerVersions() {
#if LINKPEEL_BENCH_CURL
  benchmark::AddCustomContext("curl",
                              curl_version_info(CURLVERSION_NOW)->version);
#endif
#if LINKPEEL_BENCH_BOOST_URL
  benchmark::AddCustomContext("boost_url", BOOST_LIB_VERSION);
#endif
#if LINKPEEL_BENCH_URIPARSER
  benchmark::AddCustomContext("uriparser", std::to_string(URI_VER_MAJOR) + "." +
                                               std::to_string(URI_VER_MINOR) +
                                               "." +
                                               std::to_string(URI_VER_RELEASE));
#endif
#if LINKPEEL_BENCH_ADA
  benchmark::AddCustomContext("ada", ADA_VERSION);
#endif
}

// The URL lists of directory that can be read; each missing one is named.
std::vector<URLList> loadLists(const std::string& directory) {
  std::vector<URLList> lists;
  lists.reserve(std::size(kDataFiles));
  for (std::string_view file : kDataFiles) {
    URLList list;
    list.name = std::string(file.substr(0, file.rfind('.')));
    const std::string path = directory + "/" + std::string(file);
    if (!loadList(path, list)) {
      std::fprintf(stderr, "throughput_benchmark: cannot read %s, skipped\n",
                   path.c_str());
      continue;
    }
    lists.push_back(std::move(list));
  }
  if (lists.empty()) {
    std::fprintf(stderr,
                 "throughput_benchmark: no URL list in %s; name their folder "
                 "with --url_data=DIR or LINKPEEL_BENCH_URL_DATA (only the "
                 "worst cases run)\n",
                 directory.c_str());
  }
  return lists;
}

// Every parser's bodies on every list; the lists must outlive the run.
void registerListBenchmarks(const std::vector<URLList>& lists) {
  using Body = void (*)(benchmark::State&, const URLList*);
  const std::pair<const char*, Body> kBodies[] = {
    {"floor/byte_table", floorPass},
    {"linkpeel/parse", linkpeelParse},
    {"linkpeel/parse_serialize", linkpeelParseSerialize},
    {"linkpeel/parse_append", linkpeelParseAppend},
    {"linkpeel/write_back", linkpeelWriteBack},
    {"linkpeel/resolve", linkpeelResolve},
    {"linkpeel/query_pairs", linkpeelQueryPairs},
    {"linkpeel/set_scheme", linkpeelSetScheme},
    {"linkpeel/set_user", linkpeelSetUserName},
    {"linkpeel/set_password", linkpeelSetPassword},
    {"linkpeel/set_host", linkpeelSetHost},
    {"linkpeel/set_port", linkpeelSetPort},
    {"linkpeel/set_path", linkpeelSetPath},
    {"linkpeel/set_escaped_path", linkpeelSetEscapedPath},
    {"linkpeel/set_query", linkpeelSetQuery},
    {"linkpeel/set_fragment", linkpeelSetFragment},
    {"linkpeel/query_param_set", linkpeelQueryParamSet},
    {"linkpeel/copy", linkpeelCopy},
    {"linkpeel/normalize", linkpeelNormalize},
    {"linkpeel/parse_normalize", linkpeelParseNormalize},
#if LINKPEEL_BENCH_CURL
    {"curl/parse", curlParse},
    {"curl/parse_serialize", curlParseSerialize},
#endif
#if LINKPEEL_BENCH_BOOST_URL
    {"boost_url/parse", boostParse},
    {"boost_url/parse_serialize", boostParseNormalize},
#endif
#if LINKPEEL_BENCH_URIPARSER
    {"uriparser/parse", uriparserParse},
    {"uriparser/parse_serialize", uriparserParseToString},
#endif
#if LINKPEEL_BENCH_ADA
    {"ada/parse", adaParse},
    {"ada/parse_serialize", adaParseHref},
    {"ada/resolve", adaResolve},
    {"ada/query_pairs", adaQueryPairs},
    {"ada/set_scheme", adaSetProtocol},
    {"ada/set_user", adaSetUsername},
    {"ada/set_password", adaSetPassword},
    {"ada/set_host", adaSetHost},
    {"ada/set_port", adaSetPort},
    {"ada/set_path", adaSetPathname},
    {"ada/set_escaped_path", adaSetEscapedPathname},
    {"ada/set_query", adaSetSearch},
    {"ada/set_fragment", adaSetHash},
    {"ada/query_param_set", adaSearchParamSet},
    {"ada/copy", adaCopy},
#endif
  };
  for (const URLList& list : lists) {
    for (const auto& [name, body] : kBodies) {
      const std::string full = list.name + "/" + name;
      benchmark::RegisterBenchmark(full.c_str(), body, &list)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

// The worst cases of every family, prefix and size.
void registerWorstCases() {
  // Registered benchmarks keep pointers into these, so they live until exit.
  static std::vector<std::string> inputs;
  inputs.reserve(std::size(kFamilies) * std::size(kPrefixes) *
                 std::size(kSizesKiB));
  for (const Family& family : kFamilies) {
    for (const Prefix& prefix : kPrefixes) {
      for (int kib : kSizesKiB) {
        inputs.push_back(worstInput(prefix, family, kib));
        const std::string full = std::string("worst/") + family.name + "/" +
                                 prefix.name + "/" + std::to_string(kib);
        benchmark::RegisterBenchmark(full.c_str(), worstCase, &inputs.back())
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string directory = takeDataDirectory(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  benchmark::AddCustomContext("cpu_model", cpuModel());
  // Relative, so that the results name no folder of this machine.
  benchmark::AddCustomContext(
      "url_data", std::filesystem::proximate(directory).generic_string());
#if LINKPEEL_BENCH_CURL
  curl_global_init(CURL_GLOBAL_NOTHING);
#endif
  addPeerVersions();

  // Registered benchmarks keep pointers into the lists: they live until exit.
  static const std::vector<URLList> lists = loadLists(directory);
  registerListBenchmarks(lists);
  registerWorstCases();

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
#if LINKPEEL_BENCH_CURL
  curl_global_cleanup();
#endif
  return 0;
}
