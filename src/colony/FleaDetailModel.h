#pragma once
// The detail pane of one custom flea: what it shows and what its controls do. It keeps no data of
// its own: every read finds the store's live record by the id of the flea it was built for (that
// snapshot stands in when the roster no longer holds it), and every change goes through the
// store's operations, whose rules apply (a flea the roster no longer holds changes nothing).
//
// The inner-life controls write at once, on every change, with all eight inner-life values: the
// edited one new, the others as stored (a stored voice style that names no style is written as
// earnest). The store normalises and skips a write that changes nothing.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colony/TechTreeModel.h"
#include "flea/CustomFlea.h"
#include "flea/CustomFleaStore.h"
#include "flea/FleaVoiceStyle.h"
#include "flea/ProgressionSpec.h"
#include "flea/paint/FleaFigure.h"

namespace tinkertent {

class FleaDetailModel {
public:
    // Opens the chat with a flea; the shell fills it in when the chat exists.
    using ChatOpener = std::function<void(const CustomFlea& flea, const ProgressionSpec& spec)>;

    static constexpr int practiceXP = 10;
    // The most characters of the name the buttons' labels hold ("Practice with …").
    static constexpr std::size_t maxNameInLabel = 24;
    static constexpr const char* innerLifeHeading = "INNER LIFE";
    static constexpr const char* voiceTitle = "Voice";
    static constexpr const char* ambitionPlaceholder = "Ambition";
    static constexpr const char* superstitionPlaceholder = "Lucky ritual or superstition";

    FleaDetailModel(CustomFlea flea, const ProgressionSpec& spec, CustomFleaStore& store, ChatOpener chat = {})
        : flea_(std::move(flea)), spec_(spec), store_(store), chat_(std::move(chat)) {}

    const Uuid& fleaID() const { return flea_.id; }
    const ProgressionSpec& spec() const { return spec_; }
    CustomFleaStore& store() const { return store_; }
    // The store's record with the flea's id, else the snapshot.
    CustomFlea currentFlea() const;
    // The flea's act in the progression data, or none.
    const ProgressionSpec::ActSpec* actSpec() const;

    // Header.
    std::string name() const { return currentFlea().name; }
    std::optional<std::string> callingName() const;

    // Preview: palette colours, hat and effects, as the stage draws the flea.
    FleaLook previewLook() const;

    // Level row and bar.
    int level() const;
    std::string levelText() const;  // "Level 2"
    std::string xpText() const;     // "125 XP"
    // (xp − current) / max(next − current, 1): negative below the first threshold.
    double levelFraction() const;
    // The fraction limited to 0...1.
    double levelBarValue() const;

    std::string practiceLabel() const;  // "Practice with Zest  (+10 XP)"
    void practice();

    std::string chatLabel() const;  // "Chat with Zest"
    bool canChat() const { return static_cast<bool>(chat_); }
    void openChat() const;

    // Inner life, as stored.
    FleaVoiceStyle voiceStyle() const { return currentFlea().voiceStyle(); }
    std::string_view sampleLine() const { return tinkertent::sampleLine(voiceStyle()); }
    std::string ambitionText() const;      // empty when none
    std::string superstitionText() const;  // the first entry, or empty
    bool isTraitSelected(std::string_view traitID) const;
    // "%.1f" of the pitch, "%.2f" of tempo and texture.
    std::string pitchText() const;
    std::string tempoText() const;
    std::string textureText() const;

    void setVoiceStyle(FleaVoiceStyle style);
    void setPitch(double semitones);
    void setTempo(double tempo);
    void setTexture(double texture);
    // The whole text as typed; the store trims and cuts it.
    void setAmbition(const std::string& text);
    // Replaces every superstition with this one.
    void setSuperstition(const std::string& text);
    // The family's traits give way to this one, appended at the end; ids outside the option
    // table keep their places in front.
    void setTrait(std::string_view traitID, std::string_view family);
    // The list setTrait writes.
    static std::vector<std::string> traitsAfterPicking(const std::vector<std::string>& traits, std::string_view traitID,
                                                       std::string_view family);

    // Tech tree; none when the act is not in the progression data.
    std::optional<TechTreeLayout> techTree() const;
    // What a ready card does: the store decides; the result is not shown.
    void unlock(const std::string& nodeID);

private:
    struct InnerLife {
        std::vector<std::string> traits;
        std::string voiceStyleRaw;
        double pitch;
        double tempo;
        double texture;
        std::optional<std::string> ambition;
        std::vector<std::string> superstitions;
    };
    InnerLife storedInnerLife() const;
    void write(const InnerLife& life);

    CustomFlea flea_;
    const ProgressionSpec& spec_;
    CustomFleaStore& store_;
    ChatOpener chat_;
};

}  // namespace tinkertent
