// The DF signal plot: every station that reported a signal strength, as a
// filled circle coloured by the strength, weakest drawn first so that the
// strong reports stay on top.
#include <algorithm>
#include <vector>

#include "core/keys.h"
#include "df/df_unit.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "symbols/plot.h"

void PlotDfs(int mode) {
  std::vector<int> strengths;
  if (mode != 0)
    for (int b = 1; b <= 9; ++b) strengths.push_back(b);
  if (mode != 1) strengths.push_back(0);
  plot.phgPlot = 2;
  int last = std::min(tables.positCount, static_cast<int>(tables.positTable.size()) - 1);
  for (int b : strengths) {
    for (int i = 0; i <= last; ++i) {
      const Record& r = tables.positTable[i];
      if (r.Mid(45, 3) != "DFS" || Val(r.Mid(48, 1)) != b) continue;
      Record copy = r;
      DrwUnit(false, copy, tables.plotState[i], keys.symbolSelection, b, 0, i == 0);
      tables.positTable[i] = copy;
    }
  }
  // The power circles drawn after this leave the signal reports out.
  plot.phgPlot = 3;
}
