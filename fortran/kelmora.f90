! kelmora for Fortran: bind(C) interfaces to both libraries.
!
!   the host library kelmora (kelmora.h): the eight entry points of the
!     packed-argument convention, each taking RIN, IIN, ROUT, AUX4, RINPOS,
!     ROUTPOS, AUX7. The packed arrays are assumed-size; AUX4 and AUX7 are
!     never dereferenced by the library, pass c_null_ptr (or any address).
!   the array library kelmora_array (kelmora_array.h): every property over
!     n states. y holds n*count mole fractions, state i's components
!     consecutive (y(count*(i-1)+j) in Fortran's 1-based terms), which is a
!     Fortran array y(count, n); per-component outputs have the same layout,
!     dq_dy holds count*count values per state (dq_dy(k, j, i) = dq_j/dy_k
!     of state i). Each function returns KELMORA_OK or a negative code and
!     then has written nothing.
!
! A derivative argument is optional: when it is absent the library receives
! a null pointer and does not compute it (Fortran 2018, 18.3.6: an absent
! optional dummy of a bind(C) interface is passed as a null pointer).
!
! Units are those of the entry points: T in K, heats in kJ/mol, heat
! capacity in kJ/(mol K), viscosity in Pa s, molecular weight in g/mol; the
! model states none for P, the loadings and the mass-transfer coefficients.
!
! Compile this file with the program that uses it (a .mod file is particular
! to its compiler) and link the program with -lkelmora and -lkelmora_array.
module kelmora
    use, intrinsic :: iso_c_binding, only: c_double, c_int, c_int64_t, c_size_t, c_ptr, &
        c_char, c_null_char, c_associated, c_f_pointer
    implicit none
    private

    ! Status of the array functions (kelmora_array.h): done; a component
    ! count outside 1 to the data set's; an input or value output absent
    ! while n > 0; a data set that cannot be read or is not valid; an
    ! unknown key or component index.
    integer(c_int), parameter, public :: KELMORA_OK = 0_c_int
    integer(c_int), parameter, public :: KELMORA_ERROR_COUNT = -1_c_int
    integer(c_int), parameter, public :: KELMORA_ERROR_NULL = -2_c_int
    integer(c_int), parameter, public :: KELMORA_ERROR_DATA_SET = -3_c_int
    integer(c_int), parameter, public :: KELMORA_ERROR_KEY = -4_c_int

    public :: kelmora_entry
    public :: quorax_puavmolw, quorax_pugdh, quorax_pugenthm, quorax_pughcapmcv, &
        quorax_pugisopp, quorax_pugmtc, quorax_pugvisc, quorax_pumolwts
    public :: kelmora_molecular_weight, kelmora_heat_of_adsorption, kelmora_enthalpy, &
        kelmora_heat_capacity, kelmora_loading, kelmora_loading_parameters, kelmora_mass_transfer, &
        kelmora_viscosity, kelmora_loading_columns, kelmora_viscosity_columns, &
        kelmora_error_message, kelmora_version
    public :: kelmora_builtin, kelmora_data_set_read, kelmora_data_set_parse, kelmora_data_set_free, &
        kelmora_data_set_name, kelmora_component_count, kelmora_component_name, &
        kelmora_data_set_get, kelmora_data_set_set
    public :: kelmora_message, kelmora_version_string

    ! The host library: one abstract signature, eight names.
    abstract interface
        subroutine kelmora_entry(rin, iin, rout, aux4, rinpos, routpos, aux7) bind(C)
            import :: c_double, c_int64_t, c_ptr
            real(c_double), intent(in) :: rin(*)
            integer(c_int64_t), intent(in) :: iin(*)
            real(c_double), intent(inout) :: rout(*)
            type(c_ptr), value :: aux4
            integer(c_int64_t), intent(in) :: rinpos(*)
            integer(c_int64_t), intent(in) :: routpos(*)
            type(c_ptr), value :: aux7
        end subroutine kelmora_entry
    end interface

    ! Mean molecular weight of the mixture, g/mol: one double.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUAVMOLW") :: quorax_puavmolw
    ! Heat of adsorption of each component, kJ/mol: IIN(2) doubles.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUGDH") :: quorax_pugdh
    ! Molar enthalpy of the mixture relative to 273.1499938964844 K, kJ/mol: one double.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUGENTHM") :: quorax_pugenthm
    ! Molar heat capacity of the mixture, kJ/(mol K): one double.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUGHCAPMCV") :: quorax_pughcapmcv
    ! Extended-Langmuir equilibrium loading of each component: IIN(1) doubles.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUGISOPP") :: quorax_pugisopp
    ! Mass-transfer coefficient of each component: IIN(1) doubles.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUGMTC") :: quorax_pugmtc
    ! Dynamic viscosity of the mixture, Pa s: one double.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUGVISC") :: quorax_pugvisc
    ! Component molecular weights: writes nothing; the output keeps its contents.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUMOLWTS") :: quorax_pumolwts

    ! The array library. Each function has an interface of its own, even where
    ! two take the same arguments (kelmora_enthalpy, kelmora_heat_capacity):
    ! the dummy arguments are named as in kelmora_array.h, and those names are
    ! the keywords a caller passes an optional derivative by.
    ! Every property function takes the data set first (c_null_ptr: the
    ! built-in one).
    interface
        ! The built-in data set.
        type(c_ptr) function kelmora_builtin() bind(C, name="kelmora_builtin")
            import :: c_ptr
        end function kelmora_builtin

        ! Reads a data set file (path NUL-terminated: trim(path)//c_null_char)
        ! into ds; on failure a one-line message of at most size bytes.
        integer(c_int) function kelmora_data_set_read(path, ds, message, size) &
                bind(C, name="kelmora_data_set_read")
            import :: c_int, c_ptr, c_char, c_size_t
            character(kind=c_char), intent(in) :: path(*)
            type(c_ptr), intent(out) :: ds
            character(kind=c_char), intent(out) :: message(*)
            integer(c_size_t), value :: size
        end function kelmora_data_set_read

        ! Parses the length bytes of text into ds.
        integer(c_int) function kelmora_data_set_parse(text, length, ds, message, size) &
                bind(C, name="kelmora_data_set_parse")
            import :: c_int, c_ptr, c_char, c_size_t
            character(kind=c_char), intent(in) :: text(*)
            integer(c_size_t), value :: length
            type(c_ptr), intent(out) :: ds
            character(kind=c_char), intent(out) :: message(*)
            integer(c_size_t), value :: size
        end function kelmora_data_set_parse

        subroutine kelmora_data_set_free(ds) bind(C, name="kelmora_data_set_free")
            import :: c_ptr
            type(c_ptr), value :: ds
        end subroutine kelmora_data_set_free

        ! The data set's name and the name of component j (from 0), as C strings.
        type(c_ptr) function kelmora_data_set_name(ds) bind(C, name="kelmora_data_set_name")
            import :: c_ptr
            type(c_ptr), value :: ds
        end function kelmora_data_set_name

        integer(c_int64_t) function kelmora_component_count(ds) bind(C, name="kelmora_component_count")
            import :: c_ptr, c_int64_t
            type(c_ptr), value :: ds
        end function kelmora_component_count

        type(c_ptr) function kelmora_component_name(ds, j) bind(C, name="kelmora_component_name")
            import :: c_ptr, c_int64_t
            type(c_ptr), value :: ds
            integer(c_int64_t), value :: j
        end function kelmora_component_name

        ! A value by key (NUL-terminated) for component j (from 0; -1 for a
        ! shared constant).
        integer(c_int) function kelmora_data_set_get(ds, j, key, value) bind(C, name="kelmora_data_set_get")
            import :: c_int, c_ptr, c_int64_t, c_char, c_double
            type(c_ptr), value :: ds
            integer(c_int64_t), value :: j
            character(kind=c_char), intent(in) :: key(*)
            real(c_double), intent(out) :: value
        end function kelmora_data_set_get

        integer(c_int) function kelmora_data_set_set(ds, j, key, value) bind(C, name="kelmora_data_set_set")
            import :: c_int, c_ptr, c_int64_t, c_char, c_double
            type(c_ptr), value :: ds
            integer(c_int64_t), value :: j
            character(kind=c_char), intent(in) :: key(*)
            real(c_double), value :: value
        end function kelmora_data_set_set

        ! Mean molecular weight mw(i) of each state, g/mol.
        integer(c_int) function kelmora_molecular_weight(ds, n, count, y, mw) &
                bind(C, name="kelmora_molecular_weight")
            import :: c_ptr, c_int, c_size_t, c_int64_t, c_double
            type(c_ptr), value :: ds
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: y(*)
            real(c_double), intent(out) :: mw(*)
        end function kelmora_molecular_weight

        ! Heat of adsorption dh(j) of each of the count components, kJ/mol.
        integer(c_int) function kelmora_heat_of_adsorption(ds, count, dh) &
                bind(C, name="kelmora_heat_of_adsorption")
            import :: c_ptr, c_int, c_int64_t, c_double
            type(c_ptr), value :: ds
            integer(c_int64_t), value :: count
            real(c_double), intent(out) :: dh(*)
        end function kelmora_heat_of_adsorption

        ! Molar enthalpy h(i), kJ/mol, and dh/dT, kJ/(mol K).
        integer(c_int) function kelmora_enthalpy(ds, n, count, t, y, h, dh_dt) &
                bind(C, name="kelmora_enthalpy")
            import :: c_ptr, c_int, c_size_t, c_int64_t, c_double
            type(c_ptr), value :: ds
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: t(*), y(*)
            real(c_double), intent(out) :: h(*)
            real(c_double), intent(out), optional :: dh_dt(*)
        end function kelmora_enthalpy

        ! Molar heat capacity cp(i), kJ/(mol K), and dcp/dT, kJ/(mol K^2).
        integer(c_int) function kelmora_heat_capacity(ds, n, count, t, y, cp, dcp_dt) &
                bind(C, name="kelmora_heat_capacity")
            import :: c_ptr, c_int, c_size_t, c_int64_t, c_double
            type(c_ptr), value :: ds
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: t(*), y(*)
            real(c_double), intent(out) :: cp(*)
            real(c_double), intent(out), optional :: dcp_dt(*)
        end function kelmora_heat_capacity

        ! Equilibrium loadings q(count, n) and their derivatives by T (per K),
        ! by P and by the mole fractions (dq_dy(count, count, n)).
        integer(c_int) function kelmora_loading(ds, n, count, t, p, y, q, dq_dt, dq_dp, dq_dy) &
                bind(C, name="kelmora_loading")
            import :: c_ptr, c_int, c_size_t, c_int64_t, c_double
            type(c_ptr), value :: ds
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: t(*), p(*), y(*)
            real(c_double), intent(out) :: q(*)
            real(c_double), intent(out), optional :: dq_dt(*), dq_dp(*), dq_dy(*)
        end function kelmora_loading

        ! The same over arrays of states along the first dimension: q(n, count),
        ! dq_dt(n, count), dq_dp(n, count), y(n, count) and dq_dy(n, count, count)
        ! with dq_dy(s, j, k) = dq(j)/dy(k) at state s.
        integer(c_int) function kelmora_loading_columns(ds, n, count, t, p, y, q, dq_dt, dq_dp, dq_dy) &
                bind(C, name="kelmora_loading_columns")
            import :: c_ptr, c_int, c_size_t, c_int64_t, c_double
            type(c_ptr), value :: ds
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: t(*), p(*), y(*)
            real(c_double), intent(out) :: q(*)
            real(c_double), intent(out), optional :: dq_dt(*), dq_dp(*), dq_dy(*)
        end function kelmora_loading_columns

        ! The loadings q(count, n) with their derivatives by the isotherm's
        ! parameters ISOA, ISOB and ISOHEAT of each component:
        ! dq_dX(k, j, s) = dq(j)/dX(k) at state s, as dq_dy.
        integer(c_int) function kelmora_loading_parameters(ds, n, count, t, p, y, q, dq_disoa, dq_disob, &
                dq_disoheat) bind(C, name="kelmora_loading_parameters")
            import :: c_ptr, c_int, c_size_t, c_int64_t, c_double
            type(c_ptr), value :: ds
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: t(*), p(*), y(*)
            real(c_double), intent(out) :: q(*)
            real(c_double), intent(out), optional :: dq_disoa(*), dq_disob(*), dq_disoheat(*)
        end function kelmora_loading_parameters

        ! Mass-transfer coefficients k(count, n) and dk/dP.
        integer(c_int) function kelmora_mass_transfer(ds, n, count, p, k, dk_dp) &
                bind(C, name="kelmora_mass_transfer")
            import :: c_ptr, c_int, c_size_t, c_int64_t, c_double
            type(c_ptr), value :: ds
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: p(*)
            real(c_double), intent(out) :: k(*)
            real(c_double), intent(out), optional :: dk_dp(*)
        end function kelmora_mass_transfer

        ! Mixture viscosity mu(i), Pa s, dmu/dT, Pa s/K, and dmu/dy(count, n), Pa s.
        integer(c_int) function kelmora_viscosity(ds, n, count, t, y, mu, dmu_dt, dmu_dy) &
                bind(C, name="kelmora_viscosity")
            import :: c_ptr, c_int, c_size_t, c_int64_t, c_double
            type(c_ptr), value :: ds
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: t(*), y(*)
            real(c_double), intent(out) :: mu(*)
            real(c_double), intent(out), optional :: dmu_dt(*), dmu_dy(*)
        end function kelmora_viscosity

        ! The same over y(n, count) and dmu_dy(n, count).
        integer(c_int) function kelmora_viscosity_columns(ds, n, count, t, y, mu, dmu_dt, dmu_dy) &
                bind(C, name="kelmora_viscosity_columns")
            import :: c_ptr, c_int, c_size_t, c_int64_t, c_double
            type(c_ptr), value :: ds
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: t(*), y(*)
            real(c_double), intent(out) :: mu(*)
            real(c_double), intent(out), optional :: dmu_dt(*), dmu_dy(*)
        end function kelmora_viscosity_columns

        ! The text of a status code (a NUL-terminated C string owned by the
        ! library); kelmora_message below gives it as a Fortran string.
        type(c_ptr) function kelmora_error_message(code) bind(C, name="kelmora_error_message")
            import :: c_ptr, c_int
            integer(c_int), value :: code
        end function kelmora_error_message

        ! The library's version, "major.minor.patch", as a C string.
        type(c_ptr) function kelmora_version() bind(C, name="kelmora_version")
            import :: c_ptr
        end function kelmora_version
    end interface

contains

    ! The text of a status code, as a Fortran string.
    function kelmora_message(code) result(text)
        integer(c_int), intent(in) :: code
        character(len=:), allocatable :: text
        text = c_string(kelmora_error_message(code))
    end function kelmora_message

    ! The array library's version, as a Fortran string.
    function kelmora_version_string() result(text)
        character(len=:), allocatable :: text
        text = c_string(kelmora_version())
    end function kelmora_version_string

    ! A NUL-terminated C string copied into a Fortran string ("" for a null pointer).
    function c_string(p) result(text)
        type(c_ptr), intent(in) :: p
        character(len=:), allocatable :: text
        character(kind=c_char), pointer :: chars(:)
        integer :: n, i
        if (.not. c_associated(p)) then
            text = ""
            return
        end if
        ! No bound is known in advance: the pointer is viewed as a long array
        ! and read only up to its terminating NUL.
        call c_f_pointer(p, chars, [huge(0)])
        n = 0
        do while (chars(n + 1) /= c_null_char)
            n = n + 1
        end do
        allocate(character(len=n) :: text)
        do i = 1, n
            text(i:i) = chars(i)
        end do
    end function c_string
end module kelmora
