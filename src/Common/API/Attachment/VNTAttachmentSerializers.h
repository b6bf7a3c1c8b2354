#pragma once

// Installs the JSON serializers of the attachment-list requests (the list and the delete) in
// their classes' tables. The application installs them at launch with the rest of its
// request serializers.
void VNTInstallAttachmentSerializers();
