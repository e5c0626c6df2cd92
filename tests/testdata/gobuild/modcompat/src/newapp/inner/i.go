package inner

import _ "example.com/m/v2/sub"
