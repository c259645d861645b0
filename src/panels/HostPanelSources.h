#pragma once
// The panels' and exports' sources read from an agent host: its rings, diagnostics, spotlit flea,
// bond query, dialogue cache and auto-spotlight switch, and the signature toast the host raises
// after a signature move.

#include "ExportSources.h"
#include "PanelSources.h"

namespace tinkertent {

class TinkertentAgentHost;

namespace HostPanelSources {

// Sources over the host; the host must outlive them. Ages are measured with `clock` (the system
// clock when null).
PanelSources make(TinkertentAgentHost& host, const Clock* clock = nullptr);
ExportSources makeExportSources(TinkertentAgentHost& host);

// Points the process-wide panel and export sources at the host and has it raise the shared
// signature toast. The host lives as long as the process.
void connect(TinkertentAgentHost& host);

}  // namespace HostPanelSources
}  // namespace tinkertent
