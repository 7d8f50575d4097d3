/*
 * Chooses, downloads and shows advertisements for other apps from a downloaded catalogue. start
 * fetches the document, Processjson fills adData and calls LoadHouseAd, and LoadHouseAd picks an
 * entry whose app is not installed and starts its picture download. Start_Downloading fills ad and
 * sets isLoaded, which ShowHouseAd needs and clears again. Closing the panel, by DisableAd or a
 * click, calls LoadHouseAd once more and so begins the next round. currentAd links these steps and
 * is mirrored in a preference, while m_hasAd remains set after a show so that a click still knows
 * its app.
 */
#include "game/services/crosspromo/house_ad_server_data.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/picture.h"
#include "engine/platform/platform.h"
#include "engine/platform/utf8.h"
#include "engine/prefs/preference_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "game/services/ads/ads_mediator.h"
#include "game/services/analytics/analytics_mediator.h"
#include "game/services/crosspromo/catalogue.h"
#include "game/services/crosspromo/show_house_ad_animation.h"
#include "game/services/persistent_singleton.h"

namespace game {

engine::Ref<HouseAdServerData> HouseAdServerData::HouseAd_instance;
bool HouseAdServerData::instantiated = false;
bool HouseAdServerData::IsPersistent = true;
std::string HouseAdServerData::Catalogue_Link;

namespace {

constexpr const char* kCounterKey = "houseAdCounter";

// "hh:mm:ss" of the run's own clock: a wall-clock time would make two runs of
// one script write different transcripts.
std::string clockText(double seconds) {
    // 3661.9 seconds is floored to 3661 and printed as 01:01:01. The hours wrap at 100, which
    // keeps them at two digits.
    auto s = int64_t(std::floor(seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600 % 100),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return text;
}

std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut from the top into four 6-bit digits: "Man" becomes "TWFu".
        // The casts to uint8_t matter where char is signed, since a byte of 0x80 or more would
        // otherwise spread its sign over the higher bits.
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += kDigits[(v >> shift) & 63];
    }
    // One or two bytes left over are padded with zero bits, and '=' fills the group to four
    // characters: "M" gives "TQ==" and "Ma" gives "TWE=". Nothing is added when the length is a
    // multiple of three.
    if (size_t rest = bytes.size() - i) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | (rest == 2 ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// UTF-8 in, one byte per character out; what Latin-1 cannot hold becomes '?'.
std::string latin1(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto c = uint8_t(utf8[i]);
        uint32_t code = c;
        // The top bits of the lead byte give the length. For the bytes C3 A9, C3 >> 5 is 6, so the
        // length is 2; the mask 0x7F >> 2 keeps 3, and 3 << 6 | 0x29 gives 0xE9, a single Latin-1
        // byte. A byte that starts no sequence is taken alone with its own value.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (length > 1 && i + length <= utf8.size()) {
            code = c & (0x7F >> length);
            for (size_t k = 1; k < length; ++k) code = code << 6 | (uint8_t(utf8[i + k]) & 0x3F);
        } else if (length > 1) {
            // A sequence cut off by the end of the text takes all remaining bytes and yields one
            // '?', so nothing is read past the end.
            length = utf8.size() - i;
            code = '?';
        }
        out += code <= 0xFF ? char(code) : '?';
        i += length;
    }
    return out;
}

// An Android package name: two or more dot-separated names, each a letter
// followed by letters, digits or underscores.
bool isPackageName(std::string_view id) {
    size_t names = 0;
    size_t start = 0;
    // The test is <= so that a trailing dot is still seen: in "com.app." start reaches the size,
    // the last name is empty and the id is refused. An empty id fails the same way. After a proper
    // last name start is one past the size, which ends the loop.
    while (start <= id.size()) {
        size_t end = std::min(id.find('.', start), id.size());
        std::string_view name = id.substr(start, end - start);
        auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
        auto rest = [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; };
        if (name.empty() || !letter(name.front()) || !std::all_of(name.begin(), name.end(), rest)) return false;
        ++names;
        start = end + 1;
    }
    return names >= 2;
}

}  // namespace

std::string houseAdLink(const std::string& id) {
    // A catalogue names its apps by package; a package on its own is not a
    // link anything can open, its store page is.
    if (isPackageName(id)) return "market://details?id=" + id;
    return id;
}

void HouseAdServerData::RestoreDefaults() {
    HouseAd_instance = nullptr;
    instantiated = false;
    IsPersistent = true;
    Catalogue_Link.clear();
}

HouseAdServerData* HouseAdServerData::Instance(engine::World& world) {
    return singleton::resolve(
        world, HouseAd_instance, instantiated,
        {"HouseAdServerData", "HouseAdServerData", "Failed to load default HouseAdServerData prefab...",
         "Problem during the creation of HouseAdServerData"});
}

void HouseAdServerData::awake() {
    // A duplicate leaves before the statics are touched, so HouseAd_instance keeps its value. With
    // IsPersistent false, awake does not set HouseAd_instance at all.
    if (singleton::anotherExists(*this)) {
        log().info("Destroying HouseAdServerData, already exists...");
        world().destroy(object());
        return;
    }
    if (IsPersistent) {
        world().markPersistent(object());
        HouseAd_instance = this;
    }
}

void HouseAdServerData::start() {
    if (object().destroyRequested()) return;  // a duplicate on its way out
    startRoutine(DownloadCatalogue(), "HouseAdServerData.DownloadCatalogue");
}

engine::Routine HouseAdServerData::DownloadCatalogue() {
    currentAd = prefs().getInt(kCounterKey, 0);
    const std::string& link = Catalogue_Link.empty() ? AND_Ad_Json_link : Catalogue_Link;
    // A game without cross-promotion is a configuration, not a failed
    // download: said once, and nothing is asked of the network.
    if (link.empty()) {
        log().info(
            "Cross-promotion is off: no catalogue link is configured (the HouseAdServerData template's "
            "AND_Ad_Json_link)");
        co_return;
    }
    co_await catalogue::download(*this, link, [this](std::string text) { Processjson(std::move(text)); });
}

void HouseAdServerData::Processjson(std::string data) {
    static constexpr std::string_view kMembers[] = {"id", "name", "image_url", "value", "desc"};
    catalogue::Parsed parsed = catalogue::parse(data, kMembers);
    if (!parsed.ok()) {
        log().error("House ad catalogue refused: " + parsed.error);
        return;
    }
    for (size_t i = 0; i < parsed.entries.size(); ++i) {
        auto& row = parsed.entries[i];
        // The row follows kMembers while this record begins with desc, hence the order 4, 0, 2, 1,
        // 3. The values are all strings, so a wrong index would compile and mix up the fields.
        AdDateFromServer entry{std::move(row[4]), std::move(row[0]), std::move(row[2]), std::move(row[1]),
                               std::move(row[3])};
        if (std::string why = catalogue::idRefusal(entry.id); !why.empty()) {
            log().error("House ad catalogue entry " + std::to_string(i) + " refused (" + why +
                        "): " + engine::Json(engine::validUtf8(entry.id)).dump());
            continue;
        }
        adData.push_back(std::move(entry));
    }
    m_catalogueArrived = true;
    LoadHouseAd();
}

int HouseAdServerData::CheckAnyAvailableAds() {
    for (size_t i = 0; i < adData.size(); ++i)
        if (adData[i].value == "1") return int(i);
    return -1;
}

void HouseAdServerData::LoadHouseAd() {
    // Before a catalogue has arrived there is nothing to choose from, and the
    // stored pointer belongs to the catalogue still to come.
    if (!m_catalogueArrived) {
        log().info("No house ad catalogue yet");
        return;
    }
    const int n = int(adData.size());
    // A pointer that is out of range or on an entry not "1" moves to the first "1": with values
    // "0", "1", "1", a stored 0 or 5 becomes 1, while 2 stays. With no entries this branch
    // returns, which also keeps the % n below from dividing by zero.
    if (!(currentAd >= 0 && currentAd < n && adData[size_t(currentAd)].value == "1")) {
        currentAd = CheckAnyAvailableAds();
        if (currentAd == -1) {
            log().info("No Ads available Error Code -1");
            currentAd = 0;
            prefs().setInt(kCounterKey, 0);
            return;
        }
        prefs().setInt(kCounterKey, currentAd);
    }
    log().info("load start");
    // Walks at most once round the catalogue from currentAd and stops at the first app not
    // installed. The new position is not stored here; ShowHouseAd stores it when the ad is shown.
    for (int i = 0; i < n; ++i) {
        if (!CheckAppInstall(adData[size_t(currentAd)].id)) {
            log().info("start downloading 1");
            DownloadImages(currentAd);
            return;
        }
        currentAd = (currentAd + 1) % n;
    }
    // Every app is installed: n steps have come back to the start, and one more is taken for next
    // time. With three entries and a start of 1 the walk goes 2, 0, 1, and then 2 is stored.
    currentAd = (currentAd + 1) % n;
    prefs().setInt(kCounterKey, currentAd);
}

bool HouseAdServerData::CheckAppInstall(std::string bundleId) {
    if (engine::platform(world()).installs().isInstalled(bundleId)) {
        log().info("install");
        return true;
    }
    log().info(" no install");
    return false;
}

void HouseAdServerData::DownloadImages(int countId) {
    log().info("start downloading");
    if (countId < 0 || countId >= int(adData.size())) {
        log().warning("House ad: no catalogue entry " + std::to_string(countId) + " to download");
        return;
    }
    // A copy: the catalogue may grow while the picture downloads.
    startRoutine(Start_Downloading(adData[size_t(countId)]), "HouseAdServerData.Start_Downloading");
}

// The next picture replaces ad only once it has been fetched and decoded. After a failure ad and
// isLoaded keep their values, and an earlier ad's picture is put back into AdImage.
engine::Routine HouseAdServerData::Start_Downloading(AdDateFromServer entry) {
    auto request = engine::platform(world()).web().get(entry.image_url);
    co_await request->finished();
    if (!request->succeeded()) {
        log().warning(request->error());
    } else if (engine::PictureResult picture = engine::decodePicture(request->bytes(), "house ad " + entry.id);
               !picture) {
        log().warning("House ad picture " + catalogue::forLog(entry.image_url) + ": " + picture.error);
    } else {
        ad = Ad{entry.id, entry.name, engine::spriteOf(picture.texture, {0.5f, 0.5f}), entry.value, entry.desc};
        m_hasAd = true;
        isLoaded = true;
        log().info("Loading_Complete_house_ad" + clockText(time().unscaledTimePrecise()));
    }
    if (m_hasAd) showPicture();
}

void HouseAdServerData::showPicture() {
    if (!AdImage) return;
    if (auto* image = AdImage->getComponent<engine::Image>())
        image->sprite = ad.image;
    else if (auto* raw = AdImage->getComponent<engine::RawImage>())
        raw->texture = ad.image;
}

// Builds the request without sending it. The pair is converted to Latin-1 before encoding, so
// "a:b" gives the header value "Basic YTpi".
PreparedRequest HouseAdServerData::createRequest(std::string url, std::string username, std::string password) {
    PreparedRequest request{std::move(url), {}};
    request.options.headers.emplace_back("Authorization", "Basic " + base64(latin1(username + ":" + password)));
    return request;
}

bool HouseAdServerData::ShowHouseAd() {
    if (!isLoaded) {
        if (Ads_Mediator* mediator = Ads_Mediator::Ads_Mediator_instance.get()) {
            // A pause is no level's end: the close must not ask for a review.
            Ads_Mediator::Is_level_Completed = false;
            mediator->Show_Interstitial();
        }
        LoadHouseAd();
        return false;
    }
    log().info("in show House Ad");
    showPicture();
    engine::PreferenceStore& store = prefs();
    store.setInt(kCounterKey, currentAd);
    // The counter of the app on screen, which is the one the pointer chose.
    store.setInt(ad.id, store.getInt(ad.id, 0) + 1);
    if (panel) {
        panel->setActive(true);
        if (engine::SceneObject* content = panel->child(0)) content->setActive(true);
    }
    if (auto* animation = object().getComponent<ShowHouseAdAnimation>()) animation->OnOpenBtnClick();
    // The pointer moves past the shown entry, wrapping from the last to 0, and is stored so that
    // the next run begins there. Clearing isLoaded makes the next call need a new download instead
    // of showing this ad twice.
    ++currentAd;
    if (currentAd >= int(adData.size())) currentAd = 0;
    store.setInt(kCounterKey, currentAd);
    isLoaded = false;
    if (Analytics_Mediator* analytics = Analytics_Mediator::Analytics_Mediator_instance.get())
        analytics->Call_Analytics(Analytics_Type::InHouse_Ad_Shown, 0);
    return true;
}

void HouseAdServerData::ShowInhouseAd() {
    if (HouseAdServerData* instance = HouseAd_instance.get()) instance->ShowHouseAd();
}

void HouseAdServerData::ClickADBtn() {
    if (Analytics_Mediator* analytics = Analytics_Mediator::Analytics_Mediator_instance.get())
        analytics->Call_Analytics(Analytics_Type::InHouse_Ad_Clicked, 0);
    // m_hasAd is tested rather than isLoaded, because ShowHouseAd clears isLoaded while the ad is
    // on screen.
    if (m_hasAd) engine::platform(world()).links().open(houseAdLink(ad.id));
    DisableAd();
}

void HouseAdServerData::DisableAd() {
    if (panel) {
        // Undoes what ShowHouseAd switched on: the first child, then its parent, the panel itself.
        // A panel without children is switched off directly.
        if (engine::SceneObject* content = panel->child(0)) {
            content->setActive(false);
            if (engine::SceneObject* parent = content->parent()) parent->setActive(false);
        } else {
            panel->setActive(false);
        }
    }
    LoadHouseAd();
}

void HouseAdServerData::reflect(engine::TypeBuilder<HouseAdServerData>& t) {
    using H = HouseAdServerData;
    t.name("HouseAdServerData")
        .base<engine::Behaviour>()
        .field("AND_Ad_Json_link", &H::AND_Ad_Json_link)
        .field("Editor_Ad_Json_link", &H::Editor_Ad_Json_link)
        .field("IOS_Ad_Json_link", &H::IOS_Ad_Json_link)
        .field("AdImage", &H::AdImage)
        .field("panel", &H::panel)
        .field("maxAdCounter", &H::maxAdCounter)
        .field("adData", &H::adData)
        .field("currentAd", &H::currentAd)
        .field("ad", &H::ad)
        .field("isLoaded", &H::isLoaded)
        .op("Processjson", &H::Processjson)
        .op("LoadHouseAd", &H::LoadHouseAd)
        .op("CheckAnyAvailableAds", &H::CheckAnyAvailableAds)
        .op("CheckAppInstall", &H::CheckAppInstall)
        .op("DownloadImages", &H::DownloadImages)
        .op("ShowHouseAd", &H::ShowHouseAd)
        .op("ShowInhouseAd", &H::ShowInhouseAd)
        .op("ClickADBtn", &H::ClickADBtn)
        .op("DisableAd", &H::DisableAd);
}

void HouseAdServerData::registerStatics(engine::TypeRegistry& r) {
    const std::string c = "HouseAdServerData";
    // The registry receives the addresses of the statics, so it works on the live values and not
    // on copies.
    r.addStatic(c, "HouseAd_instance", &HouseAd_instance);
    r.addStatic(c, "instantiated", &instantiated);
    r.addStatic(c, "IsPersistent", &IsPersistent);
    r.addStatic(c, "Catalogue_Link", &Catalogue_Link);
}

}  // namespace game
