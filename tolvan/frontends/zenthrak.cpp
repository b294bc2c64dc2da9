// The zenthrak executable is the application linked with the host: the host's main (in
// tolvan/frontends/main.cpp) starts the module. Nothing more is needed here.
