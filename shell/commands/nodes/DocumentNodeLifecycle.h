// The main view's commands and drops reach the document's node lifecycle through
// NodeLifecycle; this sets the document's own one as the one they use.
#pragma once

namespace nodes {

// Once at start-up; the lifecycle lives as long as the program.
void InstallDocumentNodeLifecycle();

} // namespace nodes
