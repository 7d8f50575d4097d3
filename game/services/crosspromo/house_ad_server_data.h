// HouseAdServerData: the cross-promotion loader and its panel. A persistent
// singleton (game/services/persistent_singleton.h) from the template
// "HouseAdServerData". When it starts it fetches the catalogue of the
// maker's other apps; it keeps a rotation pointer across runs (preference
// "houseAdCounter"), passes over apps the player has installed, downloads
// the next app's picture and shows it in its panel when asked
// (ShowHouseAd, from the mission's pause button).
//
// The catalogue's link is the template's AND_Ad_Json_link unless the
// setting Catalogue_Link (class-wide, settable by a front end or a script)
// is given.
//
// Catalogue entries are checked before any of them is used (see
// catalogue.h): a bad document yields no house ad at all, and an entry whose
// id is one of the game's own preference keys is refused with an error,
// since its show counter would overwrite the player's progress.
//
// A click opens the ad's id: a link (http, https, market) as it is, a bare
// package name as its store page. Anything else is refused by the link
// handler, which never passes a link through a shell.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/web_client.h"
#include "engine/scene/component.h"
#include "game/services/crosspromo/ad.h"
#include "game/services/crosspromo/ad_date_from_server.h"

namespace engine {
class World;
class TypeRegistry;
}  // namespace engine

namespace game {

// A GET made ready to send: web().get(url, options).
struct PreparedRequest {
    std::string url;
    engine::WebRequestOptions options;
};

class HouseAdServerData : public engine::Behaviour {
public:
    // Class-wide.
    static engine::Ref<HouseAdServerData> HouseAd_instance;
    static bool instantiated;
    static bool IsPersistent;
    // Setting: when not empty, the catalogue's link instead of AND_Ad_Json_link.
    static std::string Catalogue_Link;

    static HouseAdServerData* Instance(engine::World& world);

    // Configuration.
    std::string AND_Ad_Json_link;                       // the catalogue's link, the only one read
    std::string Editor_Ad_Json_link, IOS_Ad_Json_link;  // carried
    engine::Ref<engine::SceneObject> AdImage;           // its Image shows the picture
    engine::Ref<engine::SceneObject> panel;             // its first child holds the ad
    int maxAdCounter = 0;                               // carried

    // State.
    std::vector<AdDateFromServer> adData;  // in document order; appended to, never cleared
    int currentAd = 0;                     // rotation pointer, mirrored in "houseAdCounter"
    Ad ad;                                 // the last downloaded ad (id empty: none yet)
    bool isLoaded = false;                 // a picture is downloaded and not yet shown

    // Reads a catalogue document and starts the choice; a document that is
    // refused is logged and changes nothing.
    void Processjson(std::string data);
    // Chooses the next app (enabled start, installed ones passed over) and
    // starts its picture download.
    void LoadHouseAd();
    // The first entry whose value is exactly "1", or -1.
    int CheckAnyAvailableAds();
    bool CheckAppInstall(std::string bundleId);
    void DownloadImages(int countId);
    // A GET with the header Authorization: Basic base64(ISO-8859-1 bytes of
    // "username:password"); characters beyond Latin-1 become '?'. Nothing
    // calls it and no credentials are configured.
    PreparedRequest createRequest(std::string url, std::string username, std::string password);

    // The panel, which the mission's pause asks for: true when a house ad
    // was shown; when none is ready an interstitial is asked for instead and
    // the next house ad prepared.
    bool ShowHouseAd();
    void ShowInhouseAd();  // ShowHouseAd on the singleton, for buttons
    void ClickADBtn();
    void DisableAd();

    void awake() override;
    void start() override;

    static void reflect(engine::TypeBuilder<HouseAdServerData>& t);
    static void registerStatics(engine::TypeRegistry& registry);
    static void RestoreDefaults();

private:
    engine::Routine DownloadCatalogue();
    engine::Routine Start_Downloading(AdDateFromServer entry);
    void showPicture();
    bool m_hasAd = false;
    bool m_catalogueArrived = false;  // a document was accepted, even an empty one
};

// The link a click on a house ad opens for a catalogue id.
std::string houseAdLink(const std::string& id);

}  // namespace game
