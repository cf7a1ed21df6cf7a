// Property access by name as framing code uses it, and Format.
#include <benchmark/benchmark.h>

#include "host/core/component.h"
#include "host/core/formatting.h"
#include "host/core/typinfo.h"

namespace {

class TBenchControl : public TComponent {
public:
  using TComponent::TComponent;
  int Values[16] = {};
  bool Transparent = true;

  static const TPropertyTable& ClassProperties() {
    static const TPropertyTable table = [] {
      TPropertyTable t(TComponent::ClassProperties());
      static const char* kNames[16] = {"BevelInner",  "BevelOuter",  "BevelWidth", "BorderWidth",
                                       "BorderStyle", "Color",       "ParentColor", "Ctl3D",
                                       "Margin",      "Spacing",     "FrameColor",  "FrameStyle",
                                       "FrameWidth",  "ShadowColor", "Flat",        "Padding"};
      for (int i = 0; i < 16; ++i) {
        const int index = i;
        TPropInfo p;
        p.Name = kNames[i];
        p.Kind = tkInteger;
        p.TypeName = "Integer";
        p.GetOrd = [index](const TObject* o) {
          return int64_t(static_cast<const TBenchControl*>(o)->Values[index]);
        };
        p.SetOrd = [index](TObject* o, int64_t v) {
          static_cast<TBenchControl*>(o)->Values[index] = int(v);
        };
        t.Add(std::move(p));
      }
      t.Bool("Transparent", &TBenchControl::Transparent, &TBenchControl::Transparent);
      return t;
    }();
    return table;
  }
  const TPropertyTable& PublishedProperties() const override { return ClassProperties(); }
};

void BM_SetSixteenPropertiesByName(benchmark::State& state) {
  TBenchControl c(nullptr);
  static const char* kNames[16] = {"BevelInner",  "BevelOuter",  "BevelWidth", "BorderWidth",
                                   "BorderStyle", "Color",       "ParentColor", "Ctl3D",
                                   "Margin",      "Spacing",     "FrameColor",  "FrameStyle",
                                   "FrameWidth",  "ShadowColor", "Flat",        "Padding"};
  for (auto _ : state) {
    for (int i = 0; i < 16; ++i)
      if (PPropInfo p = GetPropInfo(&c, kNames[i])) SetOrdProp(&c, p, i);
    benchmark::DoNotOptimize(c.Values);
  }
}
BENCHMARK(BM_SetSixteenPropertiesByName);

void BM_TransparentTest(benchmark::State& state) {
  TBenchControl c(nullptr);
  TComponent plain(nullptr);
  for (auto _ : state) {
    for (TObject* o : {static_cast<TObject*>(&c), static_cast<TObject*>(&plain)}) {
      PPropInfo p = GetPropInfo(o, "Transparent");
      benchmark::DoNotOptimize(p != nullptr && GetOrdProp(o, p) == 1);
    }
  }
}
BENCHMARK(BM_TransparentTest);

void BM_Format(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Format("%s: %d items, %.2f%%", {"Total", 42, 99.5}));
}
BENCHMARK(BM_Format);

void BM_FormatFloat(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FormatFloat("#,##0.00", 1234567.891));
}
BENCHMARK(BM_FormatFloat);

}  // namespace
