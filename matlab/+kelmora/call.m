function varargout = call(name, varargin)
%CALL  One call of the gateway (kelmora.gateway), for the package's functions.
%   Its errors are raised again with their identifiers and messages, without the prefix
%   "gateway: " that Octave puts before a MEX function's message.
try
    [varargout{1:max(nargout, 1)}] = kelmora.gateway(name, varargin{:});
catch err
    error(err.identifier, '%s', regexprep(err.message, '^gateway: ', ''));
end
