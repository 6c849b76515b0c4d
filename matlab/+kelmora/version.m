function v = version()
%VERSION  The version of the kelmora_array library in use, 'MAJOR.MINOR.PATCH'.
v = kelmora.gateway('version');
