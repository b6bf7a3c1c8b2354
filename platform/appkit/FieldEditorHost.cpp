/*
 * Keeps one process-wide host pointer; replacing or clearing it never deletes the host.
 */
#include "appkit/FieldEditorHost.h"

namespace kit {
namespace {

FieldEditorHost* installed = nullptr;

}  // namespace

FieldEditorHost* FieldEditorHost::current() { return installed; }

void FieldEditorHost::install(FieldEditorHost* host) { installed = host; }

}  // namespace kit
