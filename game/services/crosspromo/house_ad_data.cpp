/*
 * Runs a house-ad panel from its own catalogue. start launches the catalogue download, and
 * Processjson turns an accepted document into adData and may open the panel. DownloadImages then
 * fetches one entry's picture into ad and sets isLoaded, without which ShowHouseAd does nothing.
 * The position in the catalogue lives in currentAd and in a preference, while a second preference
 * counts shows and decides how the panel opens.
 */
#include "game/services/crosspromo/house_ad_data.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/platform/picture.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "game/services/crosspromo/catalogue.h"
#include "game/services/crosspromo/show_house_ad_animation.h"

namespace game {

std::string HouseAdData::Catalogue_Host;

namespace {
// house_ad_server_data.cpp uses the same key, so both panels read and write one stored position.
constexpr const char* kCounterKey = "houseAdCounter";
constexpr const char* kTotalKey = "HouseAdTottleCount";
}  // namespace

// std::from_chars takes neither blanks nor a leading plus, so both are stripped first. The whole
// remainder must then be consumed: " +1 " gives 1, while "1.5" stops at the dot and gives 0. A
// result of 0 therefore stands for a real zero as well as for unreadable text.
int integerText(const std::string& text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t')) ++begin;
    while (end != begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
    if (begin != end && *begin == '+') ++begin;  // "+1" is an integer text too
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) return 0;
    return value;
}

void HouseAdData::RestoreDefaults() { Catalogue_Host.clear(); }

void HouseAdData::start() { startRoutine(DownloadCatalogue(), "HouseAdData.DownloadCatalogue"); }

engine::Routine HouseAdData::DownloadCatalogue() {
    // Restored before the setting is tested, so the stored position is loaded even when the panel
    // is off.
    currentAd = prefs().getInt(kCounterKey, 0);
    if (Catalogue_Host.empty()) {
        log().info("House ad panel is off: no catalogue server is configured (HouseAdData.Catalogue_Host)");
        co_return;
    }
    co_await catalogue::download(*this, Catalogue_Host + kCataloguePath,
                                 [this](std::string text) { Processjson(std::move(text)); });
}

void HouseAdData::Processjson(std::string data) {
    static constexpr std::string_view kMembers[] = {"id_android", "id_ios",        "name", "image_url",
                                                    "value_ios",  "value_android", "desc"};
    catalogue::Parsed parsed = catalogue::parse(data, kMembers);
    if (!parsed.ok()) {
        log().error("House ad catalogue refused: " + parsed.error);
        return;
    }
    // The row indexes follow kMembers, so reordering that list without these arguments would put
    // texts into the wrong fields. Entries are appended, so a second document leaves the existing
    // ones in place.
    for (auto& row : parsed.entries)
        adData.push_back(AdData{std::move(row[0]), std::move(row[1]), std::move(row[2]), std::move(row[3]),
                                std::move(row[4]), std::move(row[5]), std::move(row[6])});
    if (!adData.empty() && integerText(adData[0].value_android) == 1 && panel) panel->setActive(true);
}

std::optional<AdData> HouseAdData::GetAdData(int id) const {
    if (id < 0 || id >= int(adData.size())) return std::nullopt;
    return adData[size_t(id)];
}

void HouseAdData::DownloadImages(int countId) {
    if (adData.empty()) {
        log().warning("House ad: no catalogue to download from");
        return;
    }
    // An index past the end, such as 3 with three entries, restarts at entry 0 and stores 0.
    if (countId < 0 || countId >= int(adData.size())) {
        prefs().setInt(kCounterKey, 0);
        countId = 0;
    }
    const AdData& entry = adData[size_t(countId)];
    if (integerText(entry.value_android) != 0) {
        startRoutine(Start_Downloading(entry), "HouseAdData.Start_Downloading");
    } else {
        ++currentAd;
        prefs().setInt(kCounterKey, currentAd);
    }
}

// The entry is taken by value because the routine outlives the call, and a reference into adData
// would dangle if the vector grew during the download.
engine::Routine HouseAdData::Start_Downloading(AdData entry) {
    auto request = engine::platform(world()).web().get(entry.image_url);
    co_await request->finished();
    if (!request->succeeded()) {
        log().warning(request->error());
        co_return;
    }
    engine::PictureResult picture = engine::decodePicture(request->bytes(), "house ad " + entry.id_android);
    if (!picture) {
        log().warning("House ad picture " + catalogue::forLog(entry.image_url) + ": " + picture.error);
        co_return;
    }
    ad = MyAd{entry.id_android, entry.id_ios,        entry.name, engine::spriteOf(picture.texture, {0.5f, 0.5f}),
              entry.value_ios,  entry.value_android, entry.desc};
    // Set only after ad is filled. A failed request or an undecodable picture returns earlier and
    // leaves the previous ad and flag in place.
    isLoaded = true;
}

void HouseAdData::ShowHouseAd() {
    if (!isLoaded) return;
    if (AdImage) {
        if (auto* image = AdImage->getComponent<engine::Image>())
            image->sprite = ad.image;
        else if (auto* raw = AdImage->getComponent<engine::RawImage>())
            raw->texture = ad.image;
    }
    engine::PreferenceStore& store = prefs();
    ++currentAd;
    store.setInt(kCounterKey, currentAd);
    // With three entries, a show at position 2 counts to 3, which is past the end, so 0 is stored
    // in its place.
    if (currentAd >= int(adData.size())) {
        currentAd = 0;
        store.setInt(kCounterKey, 0);
    }
    int shows = store.getInt(kTotalKey, 0);
    if (shows <= 10) {
        if (auto* animation = object().getComponent<ShowHouseAdAnimation>()) animation->OnOpenBtnClick();
    } else if (panel) {
        panel->setActive(true);
    }
    store.setInt(kTotalKey, shows + 1);
}

void HouseAdData::ClickADBtn() {
    if (adData.empty()) return;
    engine::platform(world()).links().open("market://details?id=" + adData[0].id_android);
}

void HouseAdData::reflect(engine::TypeBuilder<HouseAdData>& t) {
    t.name("HouseAdData")
        .base<engine::Behaviour>()
        .field("adData", &HouseAdData::adData)
        .field("ad", &HouseAdData::ad)
        .field("currentAd", &HouseAdData::currentAd)
        .field("isLoaded", &HouseAdData::isLoaded)
        .field("AdImage", &HouseAdData::AdImage)
        .field("panel", &HouseAdData::panel)
        .op("Processjson", &HouseAdData::Processjson)
        .op("DownloadImages", &HouseAdData::DownloadImages)
        .op("ShowHouseAd", &HouseAdData::ShowHouseAd)
        .op("ClickADBtn", &HouseAdData::ClickADBtn);
}

void HouseAdData::registerStatics(engine::TypeRegistry& r) {
    r.addStatic("HouseAdData", "Catalogue_Host", &Catalogue_Host);
}

}  // namespace game
