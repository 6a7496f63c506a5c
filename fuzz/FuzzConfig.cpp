// The remote configuration as any server may send it: the parse always completes, the text
// splits back into exactly what arrived, every field is one of the text's own pieces, a
// second parse of the same text gives the same configuration, and the more-games list never
// has more entries than the text has '!'-separated parts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCommon.h"
#include "sdk/AdsDataHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> pieces = sdk::AdsDataHelper::Split(text, '#');
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? "#" : "") + pieces[i];
  FUZZ_CHECK(joined == text);

  sdk::AdsDataHelper a, b;
  a.Initialize(text);
  b.Initialize(text);
  auto piece = [&](size_t i) { return i < pieces.size() ? pieces[i] : std::string(); };
  FUZZ_CHECK(a.comId == piece(1) && a.appId == piece(2) && a.url == piece(3));
  FUZZ_CHECK(a.strMoreGames == piece(9) && a.strShare == piece(15));
  FUZZ_CHECK(a.sno == b.sno && a.showRate == b.showRate && a.showBanner == b.showBanner &&
             a.showRewardedVideo == b.showRewardedVideo && a.showShare == b.showShare);
  FUZZ_CHECK(a.moreGameList.size() == b.moreGameList.size());
  FUZZ_CHECK(a.moreGameList.size() <= sdk::AdsDataHelper::Split(a.strMoreGames, '!').size());
  int32_t n = 0;
  if (sdk::AdsDataHelper::ParseInt(piece(0), n)) FUZZ_CHECK(a.sno == n);
  return 0;
}
