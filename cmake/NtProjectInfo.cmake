# Who makes Ninetone and where it is found: the one place for the names that the
# package, its copyright file and the AppStream data show. The project has no homepage
# and no mail address yet; .invalid names are reserved and never lead anywhere, so
# these stay plainly placeholders until real ones are set here.
set(NT_HOMEPAGE "https://ninetone.invalid/")
set(NT_DEVELOPER_NAME "The Ninetone developers")
set(NT_DEVELOPER_NAME_JA "Ninetone 開発チーム")
set(NT_CONTACT "Ninetone developers <developers@ninetone.invalid>")
# Where the AppStream screenshots are published: the build makes them and the package
# ships them (share/ninetone/screenshots), to be put at this address with the homepage.
set(NT_SCREENSHOT_URL "${NT_HOMEPAGE}screenshots")
