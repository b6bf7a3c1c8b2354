#pragma once

// Installs the JSON serializers of the upload requests (single upload and its parts, the
// part check, the available parts) in their classes' tables. The application installs
// them at launch with the rest of its request serializers.
void VNTInstallUploadSerializers();
