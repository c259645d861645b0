#include "TroupeCheckpointPayload.h"

#include <utility>

#include "troupe/model/TroupeJson.h"

namespace tinkertent {

TroupeCheckpointPayload::TroupeCheckpointPayload(TroupeSnapshot snapshotBlob, Date replacesEventsUpTo)
    : snapshotBlob_(std::make_shared<const TroupeSnapshot>(std::move(snapshotBlob))),
      replacesEventsUpTo_(replacesEventsUpTo) {}

bool TroupeCheckpointPayload::operator==(const TroupeCheckpointPayload& o) const {
    return *snapshotBlob_ == *o.snapshotBlob_ && replacesEventsUpTo_ == o.replacesEventsUpTo_;
}

std::size_t TroupeCheckpointPayload::hash() const { return hashing::fields(*snapshotBlob_, replacesEventsUpTo_); }

TroupeCheckpointPayload TroupeCheckpointPayload::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    auto snapshot = r.required<TroupeSnapshot>("snapshotBlob");
    const Date upTo = troupejson::requiredDate(r, "replacesEventsUpTo");
    return TroupeCheckpointPayload(std::move(snapshot), upTo);
}

nlohmann::json TroupeCheckpointPayload::toJson() const {
    return {{"snapshotBlob", snapshotBlob_->toJson()}, {"replacesEventsUpTo", troupejson::date(replacesEventsUpTo_)}};
}

}  // namespace tinkertent
