#pragma once
// The panels' and exports' sources read from an agent host: its rings, diagnostics, spotlit flea,
// bond query, dialogue cache and auto-spotlight switch. The lines they read are those the host
// lets show (TinkertentAgentHost::shownLines): none while the lines are held back.

#include "ExportSources.h"
#include "PanelSources.h"

namespace tinkertent {

class TinkertentAgentHost;

namespace HostPanelSources {

// Sources over the host; the host must outlive them. Ages are measured with `clock` (the system
// clock when null).
PanelSources make(TinkertentAgentHost& host, const Clock* clock = nullptr);
// The signature moment the exports read comes from `lastSignature`.
ExportSources makeExportSources(TinkertentAgentHost& host, std::function<SignatureMoment()> lastSignature);

}  // namespace HostPanelSources
}  // namespace tinkertent
